#include "core/DataFileService.h"

#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "core/StartUp.h"

namespace kalvort {

TDataFileService::TDataFileService(IFileStore& store, const ITextCodec& codec, IClock& clock)
    : store_(store), codec_(codec), clock_(clock) {}

TSaveResult TDataFileService::Save(TRoot& root, const std::string& fileName, TDateTime& backupDate,
                                   const TDataFileHost& host) {
    // The question below runs a message loop, in which the timer or the
    // logoff query can ask for a save again; that one must not stack a
    // second question nor write the file twice.
    if (saving_) return TSaveResult::Busy;
    saving_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{saving_};

    const std::string folder = ExtractFilePath(fileName);
    if (!store_.DirectoryExists(folder)) {
        if (host.ShowMainWindow) host.ShowMainWindow();
        const std::string text =
            "データファイルをセーブするフォルダ " + folder + "が存在しません。新たに作成しますか";
        switch (host.AskCreateFolder ? host.AskCreateFolder(text) : TFolderAnswer::Cancel) {
            case TFolderAnswer::Yes:
                // A folder that still is not there shows as the create error below.
                if (folder.empty()) throw EInOutError("Unable to create directory");
                store_.ForceDirectories(folder);
                break;
            case TFolderAnswer::No:
                return TSaveResult::Declined;
            case TFolderAnswer::Cancel:
                throw Exception("ファイル作成エラー");
        }
    }

    const TDateTime now = clock_.Now();
    // Only a copy that was made renews the date: a failed one is tried again
    // at the next save.
    if (now - backupDate > 1.0 && store_.Copy(fileName, fileName + ".bak")) {
        backupDate = now;
        if (host.SaveSettings) host.SaveSettings();
    }

    root.SaveToFile(fileName, store_, codec_);
    return TSaveResult::Saved;
}

void TDataFileService::Load(TRoot& root, const std::string& fileName) {
    if (store_.FileExists(fileName)) root.LoadFromFile(fileName, store_, codec_);
}

}  // namespace kalvort
