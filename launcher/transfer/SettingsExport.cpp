#include "transfer/SettingsExport.h"

#include "data/TerminalData.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "transfer/SettingsFile.h"
#include "util/TextFile.h"

#include <QSaveFile>

namespace {

using namespace SettingsFile;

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
               complete(data.userRegState) && complete(data.autoDisconnect.state) && data.filtersRead &&
               networkRecordsHeld(data) && (complete(data.option.state) || data.model == ModelMeraS1);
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

bool ExportNeedsFilterList(int selection)
{
    return covers(selection, Network);
}

ExportRequests RequestMissingForExport(CTerminalData& data, CCMCtrl& cm, CIBCtrl& ib, int selection)
{
    ExportRequests result;
    bool& requested = result.requested;
    const auto requestWhen = [&](bool missing, auto request) {
        if (missing) {
            request();
            requested = true;
        }
    };
    if (covers(selection, Setup))
        requestWhen(!complete(data.setup.state), [&] { ib.RequestSetup(); });
    if (covers(selection, PortControl))
        requestWhen(!complete(data.portControl.state), [&] { ib.RequestPortControl(); });
    if (covers(selection, Port))
        requestWhen(!complete(data.port.state), [&] { ib.RequestPort(); });
    if (covers(selection, UserRegistration))
        requestWhen(!complete(data.userRegState), [&] { ib.RequestUserReg(); });
    if (covers(selection, AutoDisconnect))
        requestWhen(!complete(data.autoDisconnect.state), [&] { ib.RequestAutoDisconnect(); });
    if (covers(selection, Network)) {
        // The filter list is always read afresh: it can be changed from any PC.
        requestWhen(true, [&] {
            data.filtersRead = false;
            // A read already on its way (a second press) serves as well. With
            // the module away the export's own notice says what is missing.
            result.filterListRefused = !cm.IsConnected() || (!cm.ReadFilters() && !cm.FilterReadRunning());
        });
        requestWhen(!allProfilesValid(data), [&] { ib.RequestMissingProfiles(); });
        requestWhen(!allAcaValid(data), [&] { ib.RequestMissingAca(); });
        requestWhen(!allAlaComplete(data), [&] { ib.RequestMissingAla(); });
    }
    if (covers(selection, Option) && data.model == ModelMeraL1)
        requestWhen(!complete(data.option.state), [&] { ib.RequestOption(); });
    return result;
}

ExportWriteResult WriteExportFile(const CTerminalData& data, int selection, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ExportWriteResult::OpenError;
    const std::optional<QByteArray> text = Write(data, selection);
    if (!text) {
        file.cancelWriting();
        return ExportWriteResult::WriteError;
    }
    const QByteArray bytes = TextFile::WithCrLf(*text);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return ExportWriteResult::WriteError;
    }
    return ExportWriteResult::Written;
}
