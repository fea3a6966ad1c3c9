// The shared rule comes first: windows.h defines many names as macros.
#include "bgm_player.h"

#include <windows.h>
#include <mmsystem.h>

#include "text.h"

// winmm exports it; mingw-w64's headers leave it out.
extern "C" BOOL WINAPI mciExecute(LPCSTR command);

namespace glimmerfen::win32 {
namespace {

class WinmmMci final : public BgmMci {
public:
    std::uint32_t send(const char* command) override { return mciSendStringW(widen(command).c_str(), nullptr, 0, nullptr); }
    std::uint32_t send_for_reply(const char* command, std::string& reply) override {
        std::wstring buffer(reply.size(), L' ');
        const MCIERROR error =
            mciSendStringW(widen(command).c_str(), buffer.data(), static_cast<UINT>(buffer.size()), nullptr);
        // The reply is ASCII: the whole buffer goes back, its NUL and blanks included.
        reply = narrow(buffer);
        return error;
    }
    void execute(const char* command) override {
        // mciExecute exists only with 8-bit text; the commands it gets are plain ASCII.
        mciExecute(command);
    }
};

}  // namespace

BgmMci& system_mci() {
    static WinmmMci mci;
    return mci;
}

}  // namespace glimmerfen::win32
