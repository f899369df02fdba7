#pragma once
// The Windows shell's execute service and the boxes that report on it.

#include "core/Shell.h"

namespace kalvort {

class TWin32Shell : public IShell {
public:
    int Execute(void* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                const std::string& directory, int show) override;
    void ShowMessage(const std::string& text) override;
    void ShowException(const std::string& message) override;
    std::string WindowsFolder() override;
};

// The one the program uses.
TWin32Shell& Shell();

}  // namespace kalvort
