#pragma once

#include "SimBoardModel.h"
#include "SimBoardRecords.h"

#include <QByteArray>
#include <QList>
#include <string>
#include <vector>

// What a PC can read back of SatSim's board model, for comparing two models.
namespace SimBoardReadBack {

// Record lines as standard strings, so a failed comparison shows them as text.
inline std::vector<std::string> str(const QList<QByteArray>& lines)
{
    std::vector<std::string> out;
    for (const QByteArray& line : lines)
        out.push_back(line.toStdString());
    return out;
}

// Everything the board can be asked for: two models that read back alike
// are alike as far as a PC can tell.
inline QList<QByteArray> allRecords(const CSimBoardModel& m)
{
    namespace R = SimBoardRecords;
    QList<QByteArray> out;
    for (int type = 1; type <= 16; ++type) {
        if (type == R::CallLog) {
            for (int s = 0; s < CSimBoardModel::kServices; ++s)
                for (int d = 0; d < CSimBoardModel::kDirections; ++d)
                    out += R::callLog(m, s, d);
        } else if (type == R::AlarmPack) {
            out += R::alarmPack(m, 0);
        } else if (type >= R::Profile) {
            for (int n = 1; n <= 6; ++n)
                out += R::answerRequest(m, "1," + QByteArray::number(type) + ',' + QByteArray::number(n));
        } else {
            out += R::answerRequest(m, "1," + QByteArray::number(type));
        }
    }
    return out;
}

} // namespace SimBoardReadBack
