#pragma once
// Builds the movie's DirectShow graphs on a thread of their own. Building a graph opens the
// file and reads it (its first bytes, to find its type, then its headers); a file on a
// server that stops answering can hold that for ever, and the saver must still end on the
// first input. The thread is never waited for: the process ends without it.
//
// The graphs are made with CLSID_FilterGraph, whose windows (the video renderer's) belong to
// DirectShow's own shared thread, not to the thread that builds the graph; so the thread
// that builds can end, and the user-interface thread sets the window's owner and place.
// Both threads are in the process's multithreaded apartment, where the graphs' pointers
// pass from one thread to the other as they are.
#include <windows.h>
#include <strmif.h>

#include <memory>
#include <string>

#include "handles.h"

namespace glimmerfen::win32 {

// What the thread built: the first graph, and the second over the same file, which is
// null when the file would not open twice.
struct LoadedGraphs {
    ComPtr<IGraphBuilder> first, second;
};

// Starts building both graphs of `path`. When done, `owner` gets `message` with lParam a
// LoadedGraphs to be taken with take_loaded_graphs(); lParam 0 when DirectShow cannot play
// the file. False when no thread could be started (no message comes then). The thread must
// run in the multithreaded apartment, as the caller does.
bool start_loading_graphs(const std::wstring& path, HWND owner, UINT message);

// Takes over what the message brought; null for a file that cannot be played.
std::unique_ptr<LoadedGraphs> take_loaded_graphs(LPARAM loaded);

}  // namespace glimmerfen::win32
