#include "core/DataFileService.h"

#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "core/StartUp.h"

namespace kalvort {

namespace {

constexpr const char* kNotSaved =
    "ファイルの内容を守るため、今回はデータファイルを保存しません（終了するまでの変更は保存されません）。";

// The platform's own words first, when there are any, then ours.
std::string Report(const std::string& reason, const std::string& text) {
    return reason.empty() ? text : reason + "\n\n" + text;
}

std::string UnreadText(const std::string& fileName, const std::string& reason) {
    return Report(reason,
                  "データファイル " + fileName +
                      " を読み込めませんでした。ほかのプログラムが使用中か、読み込みが許可されていない"
                      "ようです。\n" +
                      kNotSaved + "ファイルを使えるようにしてから、カルボトを起動し直してください。");
}

std::string DamagedText(const std::string& fileName, const std::string& reason, bool kept) {
    std::string text = "データファイル " + fileName +
                       " を最後まで読み込めませんでした。ファイルが途中で切れているか、壊れています。\n";
    if (kept)
        text += "読み込めたところまでで続けます。元のファイルは " + fileName +
                ".damaged に残しました。次の保存からは、読み込めた内容でデータファイルを書き直します。";
    else
        text += "元のファイルの控え " + fileName + ".damaged を作れませんでした。" + kNotSaved;
    return Report(reason, text);
}

}  // namespace

TDataFileService::TDataFileService(IFileStore& store, const ITextCodec& codec, IClock& clock)
    : store_(store), codec_(codec), clock_(clock) {}

TSaveResult TDataFileService::Save(TRoot& root, const std::string& fileName, TDateTime& backupDate,
                                   const TDataFileHost& host) {
    // The user was told at start; the file stays as it is.
    if (savesHeld_) return TSaveResult::Held;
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
    // Before the first save there is nothing to copy, and the day counts all
    // the same; a copy that failed keeps the date, so the next save tries
    // again.
    if (now - backupDate > 1.0 &&
        (store_.Copy(fileName, fileName + ".bak") || !store_.FileExists(fileName))) {
        backupDate = now;
        if (host.SaveSettings) host.SaveSettings();
    }

    root.SaveToFile(fileName, store_, codec_);
    return TSaveResult::Saved;
}

TLoadReport TDataFileService::Load(TRoot& root, const std::string& fileName) {
    const std::string folder = ExtractFilePath(fileName);
    if (!folder.empty()) store_.RemoveTemporaryFiles(folder);
    if (!store_.FileExists(fileName)) return {};

    // Until the load says otherwise, nothing was read.
    TLoadResult result{false, false};
    std::string reason;
    try {
        root.LoadFromFile(fileName, store_, codec_, &result);
    } catch (const EFOpenError& e) {
        // Nothing was read and the tree is as the start made it: whatever
        // is saved now would take the file's place.
        savesHeld_ = true;
        return {TLoadOutcome::Held, UnreadText(fileName, e.what())};
    } catch (const std::exception& e) {
        // A number that does not convert, in the platform's words.
        reason = e.what();
    }
    if (result.Complete) return {TLoadOutcome::Complete, {}};
    if (!result.DamagedKept) savesHeld_ = true;
    return {result.DamagedKept ? TLoadOutcome::Damaged : TLoadOutcome::Held,
            DamagedText(fileName, reason, result.DamagedKept)};
}

}  // namespace kalvort
