#include "user_settings.h"

#include <QThread>
#include <chrono>
#include <future>
#include <thread>

#include "platform/termination_signals.h"

namespace glimmerfen {

std::unique_ptr<IniSettingsStore> open_user_settings() {
    using Store = std::unique_ptr<IniSettingsStore>;
    auto opened = std::make_shared<std::promise<Store>>();
    std::future<Store> answer = opened->get_future();
    QThread* const ui = QThread::currentThread();
    // The store reads the whole file as it is made; from then on its reads are in memory.
    std::thread([opened, ui] {
        auto store = std::make_unique<IniSettingsStore>(IniSettingsStore::user_file_path());
        store->belong_to(ui);
        opened->set_value(std::move(store));
    }).detach();
    const auto read = [&] { return answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; };
    done_unless_terminated(read, std::chrono::steady_clock::duration::max());
    return answer.get();
}

}  // namespace glimmerfen
