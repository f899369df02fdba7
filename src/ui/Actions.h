#pragma once
// Actions: the commands of a form. Menu items and buttons execute an action;
// the action runs its handler only while it is enabled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kalvort {

class TAction {
public:
    std::string Name;
    std::string Caption;
    std::string Hint;
    int ImageIndex = -1;
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    std::function<void()> OnExecute;

    // Runs the handler when enabled; answers whether it ran.
    bool Execute() {
        if (!Enabled || !OnExecute) return false;
        OnExecute();
        return true;
    }
};

class TActionList {
public:
    TAction& Add(std::string name, std::string caption, std::string hint, int imageIndex,
                 std::function<void()> onExecute) {
        auto& action = *actions_.emplace_back(std::make_unique<TAction>());
        action.Name = std::move(name);
        action.Caption = std::move(caption);
        action.Hint = std::move(hint);
        action.ImageIndex = imageIndex;
        action.OnExecute = std::move(onExecute);
        return action;
    }
    int Count() const { return static_cast<int>(actions_.size()); }
    TAction& Item(int index) const { return *actions_.at(static_cast<size_t>(index)); }
    TAction* Find(const std::string& name) const {
        for (auto& action : actions_)
            if (action->Name == name) return action.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TAction>> actions_;
};

}  // namespace kalvort
