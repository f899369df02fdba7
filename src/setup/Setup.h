#pragma once
// The setup program's install, update and removal, as the dialog
// "カルボトのセットアップ" runs them: the dialog's state and its handlers,
// each step in the order the user sees it, over the interfaces of
// SetupSystem.h. The window only shows Form and calls the handlers.

#include <optional>
#include <string>
#include <vector>

#include "core/Registry.h"
#include "core/TextCodec.h"
#include "setup/SetupRules.h"
#include "setup/SetupSystem.h"

namespace kalvort::setup {

// What the dialog shows and the user edits.
struct TSetupForm {
    std::string Subject = "カルボトのインストールを行います";
    bool InstallNoteVisible = true;
    std::string InstallFolder;
    bool ShortCut = false;    // the desktop
    bool StartMenu = false;   // the Start menu's Programs folder
    bool AutoExecute = true;  // the Startup folder: the launcher starts at logon
    bool SendTo = true;       // the SendTo folder: sent files become launchers
};

struct TSetupServices {
    ISetupFiles& Files;
    IRegistry& User;     // HKEY_CURRENT_USER
    IRegistry& Machine;  // HKEY_LOCAL_MACHINE
    ISetupSystem& System;
    IShellLinks& Links;
    ISetupUI& UI;
    const ITextCodec& Codec;  // the system's ANSI code page, for WININIT.INI
};

class TSetup {
public:
    // Arguments: the command line after the program's own name.
    TSetup(const TSetupServices& services, std::vector<std::string> arguments);

    TSetupForm Form;

    // The dialog is made: chooses between an update and a new installation.
    void FormCreate();
    // The dialog's first activation, handled once however often it comes:
    // the launcher's running check, then the removal when "/R" asks for it.
    // True when the dialog is to close.
    bool FirstActivate();
    // True when the dialog is to close.
    bool OKButtonClick();
    void RefButtonClick();

    bool Update() const { return update_; }
    bool Removal() const { return IsRemoval(arguments_); }
    // With its trailing backslash, once PrepareInstallFolder has set it.
    const std::string& InstallFolder() const { return installFolder_; }

    // The steps, in the order OK and the removal run them.
    bool CheckNotRunning();
    bool PrepareInstallFolder();
    bool CopyFiles(const std::string& destination, const std::vector<std::string>& names);
    bool CopyFolders(const std::string& destination, const std::vector<std::string>& names);
    bool CopyFolderTree(std::string source, std::string destination);
    void CreateShortcuts();
    void WriteUninstallEntry();
    void AskStartLauncher();

    void Remove();
    void Uninstall();
    void DeleteShortcuts();
    void DeleteFiles();
    void DeleteRegistryKeys();
    void ScheduleSelfDelete(const std::string& path);

private:
    void Tell(TBeep sound, const std::string& text, TBoxType type);
    bool Ask(TBeep sound, const std::string& text, TBoxType type);
    bool CopyOne(const std::string& from, const std::string& to);
    void AppendWinInit(const std::string& path);
    std::string SourceFolder();
    bool Inside(const std::string& destination, const std::string& source);

    TSetupServices s_;
    std::vector<std::string> arguments_;
    std::string installFolder_;
    bool update_ = false;
    bool activated_ = false;
};

// The texts the user sees.
inline constexpr char kLauncherRunning[] =
    "カルボト for Windows が起動中です。インストールを行うには終了させてください";
inline constexpr char kNoFolder[] = "インストールするフォルダを指定してください";
inline constexpr char kCreateFolder[] = "インストールするフォルダがありません。作成しますか";
inline constexpr char kStartLauncher[] = "カルボト for Windowsを起動しますか";
inline constexpr char kConfirmRemoval[] = "カルボト for Windows の削除を行います。よろしいですか";
inline constexpr char kRemovalDone[] =
    "ファイルとレジストリの削除を終わりました。起動フォルダの中に、ファイルが残っている場合があります。"
    "必要なら削除してください";
inline constexpr char kEntryLeft[] =
    "プログラムの一覧からカルボト for Windows の登録を削除できませんでした。管理者の権限で削除してください";
inline constexpr char kUpdateSubject[] = "カルボトのバージョンアップを行います";

}  // namespace kalvort::setup
