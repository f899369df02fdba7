#pragma once
// Actions: the commands of a form. Menu items and buttons execute an action;
// the action runs its handler only while it is enabled. A change of an
// action's Caption, Enabled or Checked shows at once in everything linked to
// it: each menu row (Menus.h) and any other client (a tool button) that
// registers itself.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kalvort {

class TAction;

// What shows an action: told of every change and of the action's end.
class IActionClient {
public:
    virtual void ActionChanged(TAction& action) = 0;
    virtual void ActionFreed(TAction& action) = 0;

protected:
    ~IActionClient() = default;
};

// A property of an action: reads as its value; assigning another value
// tells the action's clients.
template <class T>
class TActionProperty {
public:
    TActionProperty(TAction& owner, T value) : owner_(owner), value_(std::move(value)) {}
    TActionProperty(const TActionProperty&) = delete;
    TActionProperty& operator=(const TActionProperty& other) { return *this = other.value_; }
    TActionProperty& operator=(T value);

    operator const T&() const { return value_; }
    const T& Value() const { return value_; }
    friend bool operator==(const TActionProperty& a, const T& b) { return a.value_ == b; }

private:
    TAction& owner_;
    T value_;
};

class TAction {
public:
    TAction() = default;
    ~TAction() {
        for (IActionClient* client : std::exchange(clients_, {})) client->ActionFreed(*this);
    }
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

    std::string Name;
    TActionProperty<std::string> Caption{*this, {}};
    std::string Hint;
    int ImageIndex = -1;
    TActionProperty<bool> Enabled{*this, true};
    TActionProperty<bool> Checked{*this, false};
    // Read when a menu is built.
    bool Visible = true;
    std::function<void()> OnExecute;

    // Runs the handler when enabled; answers whether it ran.
    bool Execute() {
        if (!Enabled || !OnExecute) return false;
        OnExecute();
        return true;
    }

    void AddClient(IActionClient* client) {
        if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
    }
    void RemoveClient(IActionClient* client) { std::erase(clients_, client); }

    // Tells every client; the properties call it on a change.
    void Changed() {
        // A copy: a client may go away while it hears of the change.
        for (IActionClient* client : std::vector<IActionClient*>(clients_))
            if (std::find(clients_.begin(), clients_.end(), client) != clients_.end())
                client->ActionChanged(*this);
    }

private:
    std::vector<IActionClient*> clients_;
};

template <class T>
TActionProperty<T>& TActionProperty<T>::operator=(T value) {
    if (value_ == value) return *this;
    value_ = std::move(value);
    owner_.Changed();
    return *this;
}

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
