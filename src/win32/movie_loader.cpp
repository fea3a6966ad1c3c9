/*
 * Passes ownership along a chain: the caller's job goes to a new thread, which renders the file
 * into up to two graphs and posts them to the window, where the receiver takes them over.
 */
#include "movie_loader.h"

#include <dshow.h>

namespace glimmerfen::win32 {
namespace {

struct LoadJob {
    std::wstring path;
    HWND owner;
    UINT message;
};

ComPtr<IGraphBuilder> built_graph(const std::wstring& path) {
    ComPtr<IGraphBuilder> graph;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                graph.put_void())))
        return {};
    if (FAILED(graph->RenderFile(path.c_str(), nullptr))) return {};
    return graph;
}

DWORD WINAPI load_graphs(void* param) {
    const std::unique_ptr<LoadJob> job(static_cast<LoadJob*>(param));
    const ComApartment com(COINIT_MULTITHREADED);
    // Declared after the apartment, so graphs that could not be posted are released before COM is
    // closed.
    auto loaded = std::make_unique<LoadedGraphs>();
    if (com.ok()) loaded->first = built_graph(job->path);
    if (loaded->first) loaded->second = built_graph(job->path);
    if (!loaded->first) loaded.reset();
    // Posted, never sent: the window may be gone, and the thread must not wait on it.
    if (PostMessageW(job->owner, job->message, 0, reinterpret_cast<LPARAM>(loaded.get()))) loaded.release();
    return 0;
}

}  // namespace

bool start_loading_graphs(const std::wstring& path, HWND owner, UINT message) {
    auto job = std::make_unique<LoadJob>(LoadJob{path, owner, message});
    const HANDLE thread = CreateThread(nullptr, 0, load_graphs, job.get(), 0, nullptr);
    if (!thread) return false;
    // Only after the thread has started, as it now owns the job and may already have deleted it;
    // if the start failed, it is freed here.
    job.release();
    CloseHandle(thread);
    return true;
}

std::unique_ptr<LoadedGraphs> take_loaded_graphs(LPARAM loaded) {
    // Call once per message: the result owns the graphs.
    return std::unique_ptr<LoadedGraphs>(reinterpret_cast<LoadedGraphs*>(loaded));
}

}  // namespace glimmerfen::win32
