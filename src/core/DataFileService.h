#pragma once
// The main window's way to the data file: load it at start when it exists;
// save it, asking before a missing folder is made and renewing the ".bak"
// copy once a day has passed since the last one.

#include <functional>
#include <string>

#include "core/DataFile.h"

namespace kalvort {

class IFileStore;
class ITextCodec;
class TRoot;

enum class TFolderAnswer { Yes, No, Cancel };

enum class TSaveResult {
    Saved,
    // The user chose not to make the missing folder: nothing was written.
    Declined,
    // Another save still waits in its question: this one did nothing.
    Busy,
};

// What the save asks of the main window.
struct TDataFileHost {
    // Shows the main window and brings it to the front.
    std::function<void()> ShowMainWindow;
    // The warning box with Yes, No and Cancel; closing it is Cancel.
    std::function<TFolderAnswer(const std::string& text)> AskCreateFolder;
    // Writes every setting ("BackupDate" among them). It reports its own
    // failure; the save goes on.
    std::function<void()> SaveSettings;
};

class TDataFileService {
public:
    TDataFileService(IFileStore& store, const ITextCodec& codec, IClock& clock);

    // Saves Root to FileName. Raises "ファイル作成エラー" when the question
    // is cancelled, and every file error; BackupDate (days) is renewed only
    // when the ".bak" copy was made.
    TSaveResult Save(TRoot& root, const std::string& fileName, TDateTime& backupDate,
                     const TDataFileHost& host);
    // Loads FileName into Root when the file exists; raises what
    // TRoot::LoadFromFile raises.
    void Load(TRoot& root, const std::string& fileName);

    bool Saving() const { return saving_; }

private:
    IFileStore& store_;
    const ITextCodec& codec_;
    IClock& clock_;
    bool saving_ = false;
};

}  // namespace kalvort
