#pragma once
// Icons of the shell.

#include <windows.h>

#include <memory>
#include <string>

#include "core/SeekIconThread.h"
#include "ui/Handles.h"

namespace kalvort {

// Owns its icon handle; empty when it holds none.
class TIcon : public IIcon {
public:
    TIcon() = default;
    explicit TIcon(HICON icon) : handle_(icon) {}
    void* Handle() const override { return handle_.get(); }
    HICON Icon() const { return handle_.get(); }
    bool Empty() const { return !handle_; }

private:
    UniqueIcon handle_;
};

// The shell's icon of Path, small unless Large; empty when the shell gives
// none (a path that does not exist, for instance).
std::unique_ptr<TIcon> GetFileIcon(const std::string& path, bool large);

class TShellIconSource : public IIconSource {
public:
    std::unique_ptr<IIcon> SmallIcon(const std::string& path) override { return GetFileIcon(path, false); }
};

}  // namespace kalvort
