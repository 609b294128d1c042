#pragma once

#include "SimAtCommand.h"
#include "SimSmsPdu.h"

#include <QList>
#include <QMap>
#include <QString>
#include <array>

// The communication module's short message service in PDU mode: the SIM's
// message storage "SM" (received messages and stored outgoing ones, each a
// real PDU), sending, the service centre address and the new-message
// indication settings.
class CSimSmsService final {
  public:
    enum Status { ReceivedUnread = 0, ReceivedRead = 1, StoredUnsent = 2, StoredSent = 3 };
    struct Message {
        int status = ReceivedUnread;
        QString pdu; // hex text, service-centre part first
    };
    struct SentMessage {
        int reference = 0;
        QString pdu;
        SimSmsPdu::SubmitInfo submit;
    };
    static constexpr int kMaxCapacity = 254;

    // ---- state, for tests and the console -------------------------------
    int capacity() const { return m_capacity; }
    void setCapacity(int capacity);
    const QMap<int, Message>& messages() const { return m_messages; }
    // Stores a PDU in the lowest free slot: its index, or 0 when the storage is full.
    int store(int status, const QString& pdu);
    // A message from the network, stored unread (the service centre address
    // defaults to ours): its index, or 0 when it cannot be encoded (reason
    // given) or the storage is full.
    int deliver(SimSmsPdu::Deliver message, QString* reason = nullptr);
    const QList<SentMessage>& sent() const { return m_sent; }

    const QByteArray& serviceCentre() const { return m_serviceCentre; }
    int serviceCentreType() const { return m_serviceCentreType; }
    void setServiceCentre(const QByteArray& number, int type = 0);

    // Whether a newly stored message is announced with "+CMTI" (+CNMI mode
    // not 0 and <mt> 1).
    bool announcesNewMessages() const { return m_indication[0] != 0 && m_indication[1] == 1; }

    // The status of a listed message is written with two digits ("00" for a
    // received unread message); with plain status one digit ("0").
    void setPlainListStatus(bool plain) { m_plainListStatus = plain; }

    // ---- AT commands ------------------------------------------------------
    // Storage, listing and the service centre need the SIM (checked by the caller).
    void cpms(const SimAt::Command& command, SimAt::Reply& reply) const;
    void cmgf(const SimAt::Command& command, SimAt::Reply& reply) const;
    void cmgl(const SimAt::Command& command, SimAt::Reply& reply);
    void cmgd(const SimAt::Command& command, SimAt::Reply& reply);
    void csca(const SimAt::Command& command, SimAt::Reply& reply);
    void csms(const SimAt::Command& command, SimAt::Reply& reply);
    void cgsms(const SimAt::Command& command, SimAt::Reply& reply);
    void cnmi(const SimAt::Command& command, SimAt::Reply& reply);

    // +CMGS and +CMGW take the PDU after the command line, up to Ctrl-Z.
    static bool takesText(const SimAt::Command& command);
    // The parameters, checked before the prompt is given.
    void checkText(const SimAt::Command& command, SimAt::Reply& reply) const;
    void cmgw(const SimAt::Command& command, const QByteArray& text, SimAt::Reply& reply);
    // Sending needs circuit-switched registration.
    void cmgs(const SimAt::Command& command, const QByteArray& text, bool registered, SimAt::Reply& reply);

  private:
    // The PDU of +CMGS or +CMGW when it is an SMS-SUBMIT of the announced length.
    std::optional<SimSmsPdu::SubmitInfo> submitPdu(int length, const QString& pdu, SimAt::Reply& reply) const;

    int m_capacity = 30;
    QMap<int, Message> m_messages;
    QList<SentMessage> m_sent;
    quint8 m_nextReference = 0;
    QByteArray m_serviceCentre = "+870772001799";
    int m_serviceCentreType = 145;
    int m_service = 0;                              // +CSMS
    int m_bearer = 1;                               // +CGSMS
    std::array<int, 5> m_indication{1, 1, 0, 0, 0}; // +CNMI
    bool m_plainListStatus = false;
};
