#pragma once
// The main window's way to the data file: load it at start when it exists;
// save it, asking before a missing folder is made and renewing the ".bak"
// copy once a day has passed since the last one.
//
// A file that was not read completely is never written over unless its
// whole content is kept: a load that stopped early keeps the file as its
// ".damaged" copy first, and when the file could not be read at all, or the
// copy could not be made, every save of the run is held back.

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
    // The file was not read completely and nothing else keeps it: saves are
    // held back for the run, and nothing was written.
    Held,
};

enum class TLoadOutcome {
    // No data file: the tree stays as the start made it.
    NoFile,
    Complete,
    // Read in part; the whole file is kept as its ".damaged" copy, so saves
    // may write what was read.
    Damaged,
    // Not read (a lock, a refused access) or read in part without a copy:
    // saves are held back.
    Held,
};

struct TLoadReport {
    TLoadOutcome Outcome = TLoadOutcome::NoFile;
    // What the user is told, once; empty when the load went well.
    std::string Message;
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
    // is cancelled, and every file error. BackupDate (days) is renewed when
    // the ".bak" copy was made, or when there was no file to copy yet.
    TSaveResult Save(TRoot& root, const std::string& fileName, TDateTime& backupDate,
                     const TDataFileHost& host);
    // Removes the temporary files that killed saves left beside FileName,
    // then loads it into Root when it exists. Raises nothing of the file's:
    // what went wrong is in the report.
    TLoadReport Load(TRoot& root, const std::string& fileName);

    bool Saving() const { return saving_; }
    bool SavesHeld() const { return savesHeld_; }

private:
    IFileStore& store_;
    const ITextCodec& codec_;
    IClock& clock_;
    bool saving_ = false;
    bool savesHeld_ = false;
};

}  // namespace kalvort
