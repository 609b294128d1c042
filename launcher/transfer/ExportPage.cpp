#include "ExportPage.h"

#include "app/FileDialogService.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "core/Notices.h"
#include "data/TerminalData.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "transfer/file/SettingsFile.h"
#include "util/TextFile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSaveFile>

namespace {

using namespace SettingsFile;

const char* const kDefaultNames[kSelections] = {"all",  "setup",    "portctrl", "port",
                                                "user", "autodisc", "network",  "option"};
const QString kFilter = QStringLiteral("KRO Launcher data(*.zld)|*.zld||");

bool complete(int state)
{
    return state == CTerminalData::kCommitted;
}

bool covers(int selection, Selection section)
{
    return selection == All || selection == section;
}

bool allProfilesValid(const CTerminalData& data)
{
    for (int n = 1; n <= CTerminalData::kProfiles; ++n)
        if (!data.profiles[n].valid)
            return false;
    return true;
}

bool allAcaValid(const CTerminalData& data)
{
    for (int n = 1; n <= CTerminalData::kAcaEntries; ++n)
        if (!data.acaEntries[n].valid)
            return false;
    return true;
}

bool allAlaComplete(const CTerminalData& data)
{
    for (int n = 1; n <= CTerminalData::kAlaEntries; ++n)
        if (!complete(data.alaEntries[n].state))
            return false;
    return true;
}

bool networkRecordsHeld(const CTerminalData& data)
{
    return allProfilesValid(data) && allAcaValid(data) && allAlaComplete(data);
}

} // namespace

bool ExportSelectionReady(const CTerminalData& data, int selection)
{
    switch (selection) {
    case All:
        return complete(data.setup.state) && complete(data.portControl.state) && complete(data.port.state) &&
               complete(data.userRegState) && complete(data.autoDisconnect.state) && networkRecordsHeld(data) &&
               (complete(data.option.state) || data.model == ModelMeraS1);
    case Setup:
        return complete(data.setup.state);
    case PortControl:
        return complete(data.portControl.state);
    case Port:
        return complete(data.port.state);
    case UserRegistration:
        return complete(data.userRegState);
    case AutoDisconnect:
        return complete(data.autoDisconnect.state);
    case Network:
        return data.filtersRead && networkRecordsHeld(data);
    case Option:
        return complete(data.option.state);
    default:
        return false;
    }
}

CExportPage::CExportPage(CLauncherApp& app, CCMCtrl& cm, CIBCtrl& ib, QWidget* parent)
    : CPage(144, QStringLiteral("EXPORT"), parent), m_app(app), m_cm(cm), m_ib(ib)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("exportGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 90);

    m_selection = new QComboBox(group);
    m_selection->setObjectName(QStringLiteral("selectionCombo"));
    m_selection->setProperty("controlId", 1198);
    m_selection->addItems(SelectionNames());
    m_selection->setGeometry(20, 30, 220, 26);
    m_selection->setCurrentIndex(All);

    m_export = new QPushButton(QStringLiteral("EXPORT"), group);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setProperty("controlId", 1199);
    m_export->setGeometry(kWidth - 130, 30, 90, 26);
    connect(m_export, &QPushButton::clicked, this, &CExportPage::OnExport);
}

void CExportPage::RemoveOptionEntry()
{
    if (m_selection->count() != kSelections)
        return;
    if (m_selection->currentIndex() == Option)
        m_selection->setCurrentIndex(Network);
    m_selection->removeItem(Option);
}

void CExportPage::OnExport()
{
    const int selection = m_selection->currentIndex();
    if (selection < 0 || selection >= kSelections)
        return;
    const bool requested = requestMissing(selection);
    m_pendingSelection = selection;
    if (!requested)
        ContinueExport();
}

bool CExportPage::requestMissing(int selection)
{
    CTerminalData& data = m_app.terminalData();
    bool requested = false;
    const auto requestWhen = [&](bool missing, auto request) {
        if (missing) {
            request();
            requested = true;
        }
    };
    if (covers(selection, Setup))
        requestWhen(!complete(data.setup.state), [&] { m_ib.RequestSetup(); });
    if (covers(selection, PortControl))
        requestWhen(!complete(data.portControl.state), [&] { m_ib.RequestPortControl(); });
    if (covers(selection, Port))
        requestWhen(!complete(data.port.state), [&] { m_ib.RequestPort(); });
    if (covers(selection, UserRegistration))
        requestWhen(!complete(data.userRegState), [&] { m_ib.RequestUserReg(); });
    if (covers(selection, AutoDisconnect))
        requestWhen(!complete(data.autoDisconnect.state), [&] { m_ib.RequestAutoDisconnect(); });
    if (covers(selection, Network)) {
        // The filter list is always read afresh: it can be changed from any PC.
        requestWhen(true, [&] {
            data.filtersRead = false;
            m_cm.ReadFilters();
        });
        requestWhen(!allProfilesValid(data), [&] { m_ib.RequestMissingProfiles(); });
        requestWhen(!allAcaValid(data), [&] { m_ib.RequestMissingAca(); });
        requestWhen(!allAlaComplete(data), [&] { m_ib.RequestMissingAla(); });
    }
    if (covers(selection, Option) && data.model == ModelMeraL1)
        requestWhen(!complete(data.option.state), [&] { m_ib.RequestOption(); });
    return requested;
}

void CExportPage::ContinueExport()
{
    if (m_pendingSelection == kNoExport)
        return;
    if (!ExportSelectionReady(m_app.terminalData(), m_pendingSelection))
        return;
    const int selection = m_pendingSelection;
    // Notifications that arrive while the dialog is open find nothing waiting.
    m_pendingSelection = kNoExport;
    const QString path =
        m_app.fileDialogs().SaveFileName(this, QLatin1String(kDefaultNames[selection]), QStringLiteral("zld"), kFilter);
    if (path.isEmpty())
        return;
    writeFile(selection, path);
}

void CExportPage::writeFile(int selection, const QString& path)
{
    // Written beside the chosen name and renamed over it only when complete:
    // a failed export never leaves a half file under that name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_app.mainWindow()->PostNotice(Notice::ExportFileOpenError);
        return;
    }
    const std::optional<QByteArray> text = Write(m_app.terminalData(), selection);
    if (!text) {
        file.cancelWriting();
        m_app.mainWindow()->PostNotice(Notice::ExportFileWriteError);
        return;
    }
    const QByteArray bytes = TextFile::WithCrLf(*text);
    // The file holds the user codes and the connection passwords as they
    // stand: only the operator's own account may read it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        m_app.mainWindow()->PostNotice(Notice::ExportFileWriteError);
    }
}
