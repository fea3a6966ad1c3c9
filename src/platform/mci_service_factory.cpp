#include "mci.h"

namespace glimmerfen {
namespace {

// Until the sound devices are wired, every device fails to open (MCIERR_CANNOT_LOAD_DRIVER).
class NoSoundMci final : public MciService {
public:
    MCIERROR mciSendStringA(const char*, char* reply, unsigned capacity, HWND) override {
        if (reply && capacity) reply[0] = '\0';
        return 266;
    }
    bool mciExecute(const char*) override { return false; }
};

}  // namespace

std::unique_ptr<MciService> make_mci_service() { return std::make_unique<NoSoundMci>(); }

}  // namespace glimmerfen
