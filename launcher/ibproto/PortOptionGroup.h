#pragma once

#include <QString>
#include <QtGlobal>

// The settings of one telephone port as the set commands carry them: five
// numbers, type, secret code, volume, call request, call reception.
struct CPortOptionGroup {
    enum Type : int { Voice = 0, Fax = 1, Both = 2 };
    enum Reception : int { On = 0, OnAfter5s = 1, OnAfter10s = 2, OnAfter20s = 3, Off = 4 };

    int type = Voice;
    int secretCode = 0;  // 1 ON, 0 OFF
    int volume = 0;      // 0 NORMAL, 1 HIGH
    int callRequest = 0; // 1 ON, 0 OFF
    int callReception = On;

    // The port byte of the port control and option records: bit 7 BOTH, else
    // bit 0 FAX; bits 1, 2, 3 secret code, volume HIGH, call request; bits 4..6
    // call reception.
    static CPortOptionGroup FromPortByte(quint8 portByte)
    {
        CPortOptionGroup group;
        group.type = (portByte & 0x80) ? Both : (portByte & 0x01);
        group.secretCode = (portByte >> 1) & 1;
        group.volume = (portByte >> 2) & 1;
        group.callRequest = (portByte >> 3) & 1;
        group.callReception = (portByte >> 4) & 0x07;
        return group;
    }

    // "type,secret,volume,request,reception".
    QString Format() const { return FormatWithType(type); }
    // The handset has no type: its group always starts with 0.
    QString FormatAsHandset() const { return FormatWithType(Voice); }

  private:
    QString FormatWithType(int shownType) const
    {
        return QStringLiteral("%1,%2,%3,%4,%5")
            .arg(shownType)
            .arg(secretCode)
            .arg(volume)
            .arg(callRequest)
            .arg(callReception);
    }
};
