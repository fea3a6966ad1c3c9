#pragma once
// The MCI command-string service: parses a command, finds its device by name or alias,
// carries it out and writes the reply. Devices live until "close".
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "mci.h"

namespace glimmerfen {

class MciDevice;
struct MciCommand;

class MciInterpreter final : public MciService {
public:
    // `cd_source`: where ".cda" tracks are read, empty for the default CD drive.
    // `report`: shows a failure of mciExecute to the user.
    MciInterpreter(std::string cd_source, std::function<void(MCIERROR)> report);
    ~MciInterpreter() override;

    MCIERROR mciSendStringA(const char* command, char* reply, unsigned capacity, HWND callback) override;
    bool mciExecute(const char* command) override;

private:
    MCIERROR run(const char* command, std::string& reply);
    MCIERROR open(const MciCommand& c);
    MCIERROR on_device(const MciCommand& c, MciDevice& d, std::string& reply);

    const std::string cd_source_;
    const std::function<void(MCIERROR)> report_;
    // Keyed by the lower-cased name: MCI's names are case-insensitive.
    std::map<std::string, std::unique_ptr<MciDevice>> devices_;
};

}  // namespace glimmerfen
