#pragma once
// A user for the dialogs' choosers and boxes: each chooser answers what a
// test put in for it (nothing: cancelled), and every question and warning
// is written down.

#include <optional>
#include <string>
#include <vector>

#include "core/ColorPage.h"
#include "core/Shell.h"

namespace kalvort::test {

class FakePickers : public IDialogPickers {
public:
    std::optional<TColor> color;
    std::optional<std::string> file;
    std::optional<std::string> folder;
    bool yes = false;

    // "color(start)", "file", "folder", "warn:text", "confirm:text", in order.
    std::vector<std::string> calls;

    std::optional<TColor> PickColor(TColor start) override {
        calls.push_back("color(" + std::to_string(start) + ")");
        return color;
    }
    std::optional<std::string> PickFile() override {
        calls.push_back("file");
        return file;
    }
    std::optional<std::string> PickFolder() override {
        calls.push_back("folder");
        return folder;
    }
    void Warn(const std::string& text) override { calls.push_back("warn:" + text); }
    bool Confirm(const std::string& question) override {
        calls.push_back("confirm:" + question);
        return yes;
    }
};

// Writes down every shell call instead of making it.
class RecordingShell : public IShell {
public:
    struct Call {
        void* owner;
        std::string verb, file, parameters, directory;
        int show;
    };
    std::vector<Call> calls;
    std::vector<std::string> messages;

    int Execute(void* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                const std::string& directory, int show) override {
        calls.push_back({owner, verb, file, parameters, directory, show});
        return 42;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowException(const std::string& message) override { messages.push_back(message); }
};

}  // namespace kalvort::test
