#include "setup/Setup.h"

#include <iterator>
#include <utility>

namespace kalvort::setup {

namespace {

// Closes the registry's current key however the block is left.
class KeyScope {
public:
    explicit KeyScope(IRegistry& registry) : registry_(registry) {}
    ~KeyScope() { registry_.CloseKey(); }
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;

private:
    IRegistry& registry_;
};

std::vector<std::string> Names(const auto& list) {
    return std::vector<std::string>(std::begin(list), std::end(list));
}

}  // namespace

TSetup::TSetup(const TSetupServices& services, std::vector<std::string> arguments)
    : s_(services), arguments_(std::move(arguments)) {}

void TSetup::Tell(TBeep sound, const std::string& text, TBoxType type) {
    s_.UI.Beep(sound);
    s_.UI.Box(text, type, TBoxButtons::OK);
}

bool TSetup::Ask(TBeep sound, const std::string& text, TBoxType type) {
    s_.UI.Beep(sound);
    return s_.UI.Box(text, type, TBoxButtons::YesNo) == TAnswer::Yes;
}

std::string TSetup::SourceFolder() {
    return FolderPart(s_.System.ProgramPath());
}

void TSetup::FormCreate() {
    // The launcher writes its folder as "Path" at every start: it has run
    // on this account before, and this is an update. The key is made even
    // when the user then cancels, as it always has been.
    std::optional<std::string> path;
    if (s_.User.OpenKey(kProductKey, true)) {
        KeyScope scope(s_.User);
        path = s_.User.ReadString("Path");
    }
    if (path) {
        update_ = true;
        Form.InstallFolder = FolderPart(*path);
        Form.Subject = kUpdateSubject;
        Form.ShortCut = Form.StartMenu = Form.AutoExecute = Form.SendTo = false;
        Form.InstallNoteVisible = false;
        return;
    }
    std::string programFiles;
    if (s_.Machine.OpenKey(kCurrentVersionKey, false)) {
        KeyScope scope(s_.Machine);
        programFiles = s_.Machine.ReadString("ProgramFilesDir").value_or("");
    }
    Form.InstallFolder = DefaultInstallFolder(programFiles);
}

bool TSetup::FirstActivate() {
    // A message box activates its owner again when it closes.
    if (activated_) return false;
    activated_ = true;
    if (!CheckNotRunning()) return true;
    if (Removal()) {
        Remove();
        return true;
    }
    return false;
}

bool TSetup::OKButtonClick() {
    if (!CheckNotRunning()) return false;
    if (!PrepareInstallFolder()) return false;
    if (!CopyFiles(installFolder_, Names(kInstallFiles))) return true;
    if (!CopyFolders(installFolder_, Names(kInstallFolders))) return true;
    CreateShortcuts();
    WriteUninstallEntry();
    AskStartLauncher();
    return true;
}

void TSetup::RefButtonClick() {
    // The chosen folder itself; PrepareInstallFolder adds the backslash.
    if (std::optional<std::string> folder = s_.UI.ChooseFolder()) Form.InstallFolder = *folder;
}

bool TSetup::CheckNotRunning() {
    if (!s_.System.LauncherRunning()) return true;
    Tell(TBeep::Asterisk, kLauncherRunning, TBoxType::Information);
    return false;
}

bool TSetup::PrepareInstallFolder() {
    // A relative folder would put the files, the shortcuts' target and the
    // uninstall command wherever the current folder happens to be.
    if (!IsAbsoluteFolder(Form.InstallFolder)) {
        Tell(TBeep::Asterisk, kNoFolder, TBoxType::Information);
        return false;
    }
    Form.InstallFolder = IncludeTrailingBackslash(Form.InstallFolder);
    installFolder_ = FolderPart(Form.InstallFolder);
    if (s_.Files.DirectoryExists(installFolder_)) return true;
    if (!Ask(TBeep::Question, kCreateFolder, TBoxType::Information)) return false;
    // A folder that cannot be made shows as the first copy's failure.
    s_.Files.ForceDirectories(installFolder_);
    return true;
}

bool TSetup::CopyFiles(const std::string& destination, const std::vector<std::string>& names) {
    const std::string source = SourceFolder();
    for (const std::string& name : names) {
        std::string from = source + name;
        if (!s_.Files.FileExists(from)) {
            from = source + ShortSourceName(name);
            if (!s_.Files.FileExists(from)) {
                Tell(TBeep::Default,
                     "コピー元のファイル「" + source + name + "」が存在しません。インストールは中止します",
                     TBoxType::Error);
                return false;
            }
        }
        const std::string to = destination + name;
        // The user's colour presets outlive an update.
        if (update_ && SameFileName(name, kColorFile) && s_.Files.FileExists(to)) continue;
        if (!CopyOne(from, to)) {
            Tell(TBeep::Default,
                 from +
                     " のコピーに失敗しました。インストールは中止します。Windowsを再起動してやり直してみてく"
                     "ださい",
                 TBoxType::Error);
            return false;
        }
    }
    return true;
}

bool TSetup::CopyOne(const std::string& from, const std::string& to) {
    // Run from the install folder, source and destination are one file.
    if (s_.Files.SameFile(from, to)) return false;
    // A read-only file left by an earlier installation would fail every update.
    s_.Files.MakeWritable(to);
    return s_.Files.Copy(from, to);
}

bool TSetup::CopyFolders(const std::string& destination, const std::vector<std::string>& names) {
    const std::string source = SourceFolder();
    for (const std::string& name : names) {
        if (!s_.Files.DirectoryExists(source + name)) {
            Tell(TBeep::Default,
                 "コピー元のフォルダ「" + source + name + "」が存在しません。インストールは中止します",
                 TBoxType::Error);
            return false;
        }
        CopyFolderTree(source + name, destination + name);
    }
    return true;
}

bool TSetup::Inside(const std::string& destination, const std::string& source) {
    if (IsWithin(destination, source)) return true;
    // The same folder may be written otherwise (a short name, another
    // share): ask the file system about each folder above the destination.
    for (std::string above = destination; !above.empty();) {
        above.pop_back();
        above = FolderPart(above);
        if (!IsAbsoluteFolder(above)) break;
        if (s_.Files.SameFile(above, source)) return true;
    }
    return s_.Files.SameFile(destination, source);
}

bool TSetup::CopyFolderTree(std::string source, std::string destination) {
    source = IncludeTrailingBackslash(std::move(source));
    destination = IncludeTrailingBackslash(std::move(destination));
    // A destination below the source would be copied into itself without end.
    if (Inside(destination, source)) {
        Tell(TBeep::Default, source + " のコピーに失敗しました", TBoxType::Warning);
        return false;
    }
    if (!s_.Files.DirectoryExists(destination)) s_.Files.ForceDirectories(destination);
    bool copied = true;
    for (const TFolderEntry& entry : s_.Files.List(source)) {
        // "." and "..", and every other name beginning with a dot.
        if (entry.Name.empty() || entry.Name.front() == '.') continue;
        // A link may lead anywhere, back up the tree too.
        if (entry.ReparsePoint) continue;
        const std::string from = source + entry.Name;
        const std::string to = destination + entry.Name;
        if (entry.Directory) {
            CopyFolderTree(from, to);
            continue;
        }
        if (!CopyOne(from, to)) {
            Tell(TBeep::Default, from + " のコピーに失敗しました", TBoxType::Warning);
            copied = false;
        }
    }
    return copied;
}

void TSetup::CreateShortcuts() {
    const std::string target = installFolder_ + kLauncherFile;
    if (Form.ShortCut) s_.Links.CreateLink(TShellLinkType::lnkDesktop, kLinkName, target);
    if (Form.StartMenu) s_.Links.CreateLink(TShellLinkType::lnkPrograms, kLinkName, target);
    if (Form.AutoExecute) s_.Links.CreateLink(TShellLinkType::lnkStartup, kLinkName, target);
    if (Form.SendTo) s_.Links.CreateLink(TShellLinkType::lnkSendTo, kLinkName, target);
}

void TSetup::WriteUninstallEntry() {
    if (!s_.Machine.OpenKey(kUninstallEntryKey, true))
        throw ERegistryException(std::string("Failed to create key ") + kUninstallEntryKey);
    KeyScope scope(s_.Machine);
    s_.Machine.WriteString("DisplayName", kDisplayName);
    s_.Machine.WriteString("UninstallString", UninstallString(installFolder_));
}

void TSetup::AskStartLauncher() {
    if (Ask(TBeep::Question, kStartLauncher, TBoxType::Confirmation))
        s_.System.StartLauncher(installFolder_ + kLauncherFile, installFolder_);
}

void TSetup::Remove() {
    if (s_.UI.Box(kConfirmRemoval, TBoxType::Confirmation, TBoxButtons::YesNo) != TAnswer::Yes) return;
    Uninstall();
    // Without the right to change the machine's keys the entry stays, and
    // the list of programs would go on offering a removal already done.
    if (s_.Machine.KeyExists(kUninstallEntryKey)) Tell(TBeep::Default, kEntryLeft, TBoxType::Warning);
    Tell(TBeep::Asterisk, kRemovalDone, TBoxType::Information);
}

void TSetup::Uninstall() {
    // Its boxes may show; the removal goes on whatever they answer.
    PrepareInstallFolder();
    DeleteShortcuts();
    DeleteFiles();
    DeleteRegistryKeys();
    ScheduleSelfDelete(s_.System.ProgramPath());
}

void TSetup::DeleteShortcuts() {
    const std::string target = installFolder_ + kLauncherFile;
    s_.Links.DeleteLink(TShellLinkType::lnkDesktop, kLinkName, target);
    s_.Links.DeleteLink(TShellLinkType::lnkPrograms, kLinkName, target);
    s_.Links.DeleteLink(TShellLinkType::lnkStartup, kLinkName, target);
    // Last: it is the one a user may still want while the rest goes.
    s_.Links.DeleteLink(TShellLinkType::lnkSendTo, kLinkName, target);
}

void TSetup::DeleteFiles() {
    // Without an install folder the names would be taken relative to the
    // current folder, which may be the system's.
    if (!IsAbsoluteFolder(installFolder_)) return;
    // The running Setup.exe cannot go now; ScheduleSelfDelete sees to it.
    for (const char* name : kInstallFiles) s_.Files.Delete(installFolder_ + name);
}

void TSetup::DeleteRegistryKeys() {
    // The product key with everything below it; "Software\Moxen" stays.
    s_.User.DeleteKey(kProductKey);
    s_.Machine.DeleteKey(kUninstallEntryKey);
}

void TSetup::ScheduleSelfDelete(const std::string& path) {
    // Only the installed copy: one elsewhere is the user's own installer.
    if (!IsAbsoluteFolder(installFolder_) || !s_.Files.SameFile(path, installFolder_ + kSetupFile)) return;
    AppendWinInit(path);
    // The NT family never reads WININIT.INI.
    if (s_.System.IsNT()) s_.Files.DeleteAtRestart(path);
}

void TSetup::AppendWinInit(const std::string& path) {
    std::optional<std::string> shortPath = s_.Files.ShortPath(path);
    if (!shortPath) return;
    // A name the code page cannot hold would name another file.
    const std::string ansi = s_.Codec.ToAnsi(*shortPath);
    if (s_.Codec.FromAnsi(ansi) != *shortPath) return;
    const std::string wininit = s_.System.WindowsFolder() + kWinInitFile;
    std::optional<std::string> existing = s_.Files.Read(wininit);
    // Other programs' pending deletions live there: never write over a
    // file that could not be read.
    if (!existing && s_.Files.FileExists(wininit)) return;
    std::string merged = MergeWinInit(existing, "NUL=" + ansi);
    if (merged != existing) s_.Files.Write(wininit, merged);
}

}  // namespace kalvort::setup
