#pragma once

#include "SimChannelServer.h"
#include "link/LinkSocket.h"
#include "support/Wait.h"

#include <QByteArray>
#include <QTcpSocket>

// A round trip between the PC's socket and SatSim that leaves no trace in what
// SatSim records or answers: the PC sends a blank line, behind every posted
// event, which the module and the board take without an answer or a record;
// on taking it SatSim sends the marker line back to that PC, a line the PC's
// channels only log (on CM while no command is outstanding, whose handler
// would see it). Both ways deliver in order, so once markerArrived() holds,
// SatSim has taken every line the PC sent before, and the PC every line SatSim
// sent before. Not for a stalled channel, which takes lines unanswered.
template <typename MarkerArrived>
bool roundTripThroughSim(CSimChannelServer& server, CLinkSocket& pcSocket, const QByteArray& marker,
                         MarkerArrived markerArrived)
{
    const QMetaObject::Connection answering =
        QObject::connect(&server, &CSimChannelServer::lineReceived, &server,
                         [&server, marker](QTcpSocket* client, const QByteArray& line) {
                             if (line.isEmpty())
                                 server.send(client, "\r\n" + marker + "\r\n");
                         });
    const bool arrived = probeThrough([&] { pcSocket.Send("\r\n", 2); }, markerArrived);
    QObject::disconnect(answering);
    return arrived;
}
