// The main window's way to the data file: the two actions SaveService and
// LoadService, on no menu; the start loads, closing and the system's logoff
// query save.

#include "core/DataFileService.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileStore.h"
#include "ui/TextCodec.h"

namespace kalvort {

namespace {

class TLocalClock : public IClock {
public:
    TDateTime Now() override {
        SYSTEMTIME t;
        GetLocalTime(&t);
        return EncodeDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    }
};

// One per process, as the main window is: it knows whether a save waits in
// its question.
TDataFileService& DataFileService() {
    static TLocalClock clock;
    static TDataFileService service(FileStore(), AnsiCodec(), clock);
    return service;
}

}  // namespace

bool TKalvortMain::SaveServiceExecute() {
    // After the logoff was agreed to, the file stays as the query left it.
    if (FSessionEnding) return true;
    TDataFileHost host;
    host.ShowMainWindow = [this] { KalvortProperty.Execute(); };
    host.AskCreateFolder = [](const std::string& text) {
        switch (MessageDlg(text, TMsgDlgType::mtWarning, mbYesNoCancel)) {
            case mrYes:
                return TFolderAnswer::Yes;
            case mrNo:
                return TFolderAnswer::No;
            default:
                return TFolderAnswer::Cancel;
        }
    };
    // A settings write that fails is shown; the tree is saved all the same.
    host.SaveSettings = [this] { SaveSettingsShowingError(); };
    // A save held back leaves the file as it is and lets the window close.
    return DataFileService().Save(*FRoot, FDataFileName, FBackupDate, host) != TSaveResult::Busy;
}

void TKalvortMain::LoadServiceExecute() {
    // The only word on the file for the run: a held save later says nothing.
    const TLoadReport report = DataFileService().Load(*FRoot, FDataFileName);
    if (!report.Message.empty()) MessageDlg(report.Message, TMsgDlgType::mtError, mbOK);
}

}  // namespace kalvort
