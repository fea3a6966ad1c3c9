#pragma once
// The MCI command-string service: text commands to named multimedia devices.
#include <cstdint>
#include <memory>

#include "rules/win_types.h"

namespace glimmerfen {

using MCIERROR = std::uint32_t;  // 0 is success; otherwise one of MCI's error numbers

class MciService {
public:
    virtual ~MciService() = default;
    // Runs one command. The reply (if `reply` is not null) is written NUL-terminated and cut
    // to `capacity` characters including the NUL. `callback` is the window to notify; the
    // system always passes 0.
    virtual MCIERROR mciSendStringA(const char* command, char* reply, unsigned capacity, HWND callback) = 0;
    // Runs one command; on failure the service itself shows the error text to the user.
    virtual bool mciExecute(const char* command) = 0;
};

// The program's service, playing through the machine's sound output.
std::unique_ptr<MciService> make_mci_service();

}  // namespace glimmerfen
