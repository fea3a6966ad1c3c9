#include "idle_starter.h"

#include <sys/prctl.h>

#include <csignal>

#include "platform/termination_signals.h"

namespace glimmerfen {
namespace {

// How long a saver may take to end after SIGTERM before it is killed.
constexpr std::chrono::milliseconds kSaverEndBound{5000};

}  // namespace

IdleStarter::IdleStarter(std::unique_ptr<IdleWatch> watch, QString saver_program, QObject* parent)
    : QObject(parent), watch_(std::move(watch)), saver_program_(std::move(saver_program)) {
    // The saver's messages go where the starter's go (the terminal, or the user's journal).
    saver_.setProcessChannelMode(QProcess::ForwardedChannels);
    saver_.setInputChannelMode(QProcess::ForwardedInputChannel);
    // A starter killed outright must not leave a saver covering the screen. The saver is the
    // program itself, not its launcher: the termination signals are held for it here as the
    // launcher holds them, so that a stop while its libraries still load waits for it.
    saver_.setChildProcessModifier([] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        hold_termination_signals();
    });
    connect(watch_.get(), &IdleWatch::idle, this, &IdleStarter::start_saver);
    kill_bound_.setSingleShot(true);
    connect(&kill_bound_, &QTimer::timeout, &saver_, &QProcess::kill);
    connect(&saver_, &QProcess::finished, this, [this] {
        if (stopping_) emit ended();
    });
    connect(&saver_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (stopping_ && error == QProcess::FailedToStart) emit ended();
    });
}

IdleStarter::~IdleStarter() {
    // A saver still running when the starter goes (the event loop left another way).
    if (saver_.state() != QProcess::NotRunning) {
        saver_.kill();
        saver_.waitForFinished(1000);
    }
}

void IdleStarter::start(std::chrono::milliseconds after) { watch_->start(after); }

void IdleStarter::start_saver() {
    // The user's input ends the saver; until then one copy covers the screen.
    if (stopping_ || saver_.state() != QProcess::NotRunning) return;
    saver_.start(saver_program_, {QStringLiteral("/s")});
}

void IdleStarter::stop() {
    if (stopping_) return;
    stopping_ = true;
    if (saver_.state() == QProcess::NotRunning) {
        emit ended();
        return;
    }
    saver_.terminate();
    kill_bound_.start(kSaverEndBound);
}

}  // namespace glimmerfen
