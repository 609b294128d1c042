/*
 * Carries an export from what the stores hold to a finished file. RequestMissingForExport asks for
 * the records a selection lacks, their arrival shows in the stores' state fields, and
 * ExportSelectionReady tells when all are there. WriteExportFile does not repeat that check, so it
 * must be called only after readiness is reached. The steps share nothing but the two stores;
 * asking for the network section clears filtersRead, which holds readiness back until the list is
 * read again.
 */
#include "transfer/SettingsExport.h"

#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "transfer/SettingsFile.h"
#include "util/TextFile.h"

#include <QSaveFile>

namespace {

using namespace SettingsFile;

// Only kCommitted counts; a record in any other state is treated as missing and is asked for
// again.
bool complete(int state)
{
    return state == CIbStore::kCommitted;
}

bool covers(int selection, Selection section)
{
    return selection == All || selection == section;
}

// Entries are numbered from 1, so index 0 is not looked at here or in the two checks below.
bool allProfilesValid(const CIbStore& ibStore)
{
    for (int n = 1; n <= CIbStore::kProfiles; ++n)
        if (!ibStore.profiles[n].valid)
            return false;
    return true;
}

bool allAcaValid(const CIbStore& ibStore)
{
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        if (!ibStore.acaEntries[n].valid)
            return false;
    return true;
}

bool allAlaComplete(const CIbStore& ibStore)
{
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        if (!complete(ibStore.alaEntries[n].state))
            return false;
    return true;
}

// Leaves out the packet filters, which live in the other store: callers have to test filtersRead
// as well.
bool networkRecordsHeld(const CIbStore& ibStore)
{
    return allProfilesValid(ibStore) && allAcaValid(ibStore) && allAlaComplete(ibStore);
}

} // namespace

bool ExportSelectionReady(const CCmStore& cmStore, const CIbStore& ibStore, int selection)
{
    switch (selection) {
    case All:
        // ALL does without the option record on ModelMeraS1, because it is neither requested for
        // that model nor written by Write, and waiting for it could hold up the export.
        return complete(ibStore.setup.state) && complete(ibStore.portControl.state) && complete(ibStore.port.state) &&
               complete(ibStore.userRegState) && complete(ibStore.autoDisconnect.state) && cmStore.filtersRead &&
               networkRecordsHeld(ibStore) && (complete(ibStore.option.state) || cmStore.model == ModelMeraS1);
    case Setup:
        return complete(ibStore.setup.state);
    case PortControl:
        return complete(ibStore.portControl.state);
    case Port:
        return complete(ibStore.port.state);
    case UserRegistration:
        return complete(ibStore.userRegState);
    case AutoDisconnect:
        return complete(ibStore.autoDisconnect.state);
    case Network:
        return cmStore.filtersRead && networkRecordsHeld(ibStore);
    case Option:
        return complete(ibStore.option.state);
    default:
        return false;
    }
}

bool ExportNeedsFilterList(int selection)
{
    return covers(selection, Network);
}

ExportRequests RequestMissingForExport(CCmStore& cmStore, CIbStore& ibStore, CCMCtrl& cm, CIBCtrl& ib, int selection)
{
    ExportRequests result;
    bool& requested = result.requested;
    // Sets requested only when something is really asked for, so false tells the caller that there
    // is nothing to wait for.
    const auto requestWhen = [&](bool missing, auto request) {
        if (missing) {
            request();
            requested = true;
        }
    };
    if (covers(selection, Setup))
        requestWhen(!complete(ibStore.setup.state), [&] { ib.RequestSetup(); });
    if (covers(selection, PortControl))
        requestWhen(!complete(ibStore.portControl.state), [&] { ib.RequestPortControl(); });
    if (covers(selection, Port))
        requestWhen(!complete(ibStore.port.state), [&] { ib.RequestPort(); });
    if (covers(selection, UserRegistration))
        requestWhen(!complete(ibStore.userRegState), [&] { ib.RequestUserReg(); });
    if (covers(selection, AutoDisconnect))
        requestWhen(!complete(ibStore.autoDisconnect.state), [&] { ib.RequestAutoDisconnect(); });
    if (covers(selection, Network)) {
        // The filter list is always read afresh: it can be changed from any PC.
        requestWhen(true, [&] {
            // Cleared before the read is started, so that ExportSelectionReady cannot accept the
            // list from an earlier read.
            cmStore.filtersRead = false;
            // A read already on its way (a second press) serves as well. With
            // the module away the export's own notice says what is missing.
            result.filterListRefused = !cm.IsConnected() || (!cm.ReadFilters() && !cm.FilterReadRunning());
        });
        // A single invalid entry is enough to trigger the request, and likewise for the two kinds
        // below.
        requestWhen(!allProfilesValid(ibStore), [&] { ib.RequestMissingProfiles(); });
        requestWhen(!allAcaValid(ibStore), [&] { ib.RequestMissingAca(); });
        requestWhen(!allAlaComplete(ibStore), [&] { ib.RequestMissingAla(); });
    }
    if (covers(selection, Option) && cmStore.model == ModelMeraL1)
        requestWhen(!complete(ibStore.option.state), [&] { ib.RequestOption(); });
    return result;
}

ExportWriteResult WriteExportFile(const CCmStore& cmStore, const CIbStore& ibStore, int selection, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the chosen one at commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ExportWriteResult::OpenError;
    // Write gives nothing for a selection outside the known range; the file is then cancelled
    // instead of being committed empty.
    const std::optional<QByteArray> text = Write(cmStore, ibStore, selection);
    if (!text) {
        file.cancelWriting();
        return ExportWriteResult::WriteError;
    }
    // The sections are built with plain line feeds, so the line ends are converted once, over the
    // finished text.
    const QByteArray bytes = TextFile::WithCrLf(*text);
    // Set before the first byte is written, so the codes and passwords are not in the file while
    // it still has wider permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write counts as a failure, and commit must succeed too, as it is the step that puts
    // the file under its name.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return ExportWriteResult::WriteError;
    }
    return ExportWriteResult::Written;
}
