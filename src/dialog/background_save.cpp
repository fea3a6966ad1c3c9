#include "background_save.h"

#include <QFutureWatcher>
#include <QPromise>
#include <thread>

namespace glimmerfen {

void save_in_background(const StoreOpener& open_store, SaverOption option, QObject* context,
                        std::function<void(bool saved)> done) {
    QPromise<bool> promise;
    // The watcher belongs to `context`: gone with it, it takes the answer's delivery along.
    auto* watcher = new QFutureWatcher<bool>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        const QFuture<bool> answer = watcher->future();
        watcher->deleteLater();
        done(answer.resultCount() > 0 && answer.result());
    });
    watcher->setFuture(promise.future());
    std::thread([promise = std::move(promise), open_store, option = std::move(option)]() mutable {
        promise.start();
        bool saved = false;
        try {
            // The store is gone before the answer goes out: nothing it left pending can be
            // written after the dialog has been told.
            const std::unique_ptr<SettingsStore> store = open_store();
            saved = save_option(option, *store);
        } catch (...) {
            saved = false;
        }
        promise.addResult(saved);
        promise.finish();
    }).detach();
}

}  // namespace glimmerfen
