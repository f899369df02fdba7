#pragma once
// What starting a launcher asks of the system: the shell's execute service
// and the boxes that report on it.

#include <string>

namespace kalvort {

// The show command every launcher start asks for (the system's SW_SHOWNORMAL).
constexpr int kShowNormal = 1;

class IShell {
public:
    virtual ~IShell() = default;

    // Hands File to the shell. An empty Verb, Parameters or Directory is
    // passed as none. Answers the shell's code: above 32 on success.
    virtual int Execute(void* owner, const std::string& verb, const std::string& file,
                        const std::string& parameters, const std::string& directory, int show) = 0;
    // The plain message box: Text, the application's title, an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The application's default error box, for a start that failed inside
    // the program.
    virtual void ShowException(const std::string& message) = 0;
    // The system's Windows folder, where Explorer is; empty when it cannot
    // be told.
    virtual std::string WindowsFolder() { return {}; }
};

}  // namespace kalvort
