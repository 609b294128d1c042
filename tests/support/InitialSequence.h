#pragma once

#include <QByteArray>
#include <QList>

// One pass of the commands that identify the terminal after a CM connect, as
// they go out after "AT+CGMI" and "AT_IHIPADDR?" (the list runs twice).
inline const QList<QByteArray> kInitialPass = {
    "AT+CGMM",
    "AT_IHREAD=\"SYS\"",
    "AT+CGSN",
    "AT+CRSM=176,36614,0,0,0",
    "AT_IBNOTIFY=\"+CGEV\",1",
    "AT_IBNOTIFY=\"+CMTI\",1",
    "AT+CGREG=1",
    "AT+CGREG?",
    "AT+CREG=1",
    "AT+CREG?",
    "AT_ISIG=1",
    "AT_IHBEAM=1",
    "AT_IHBEAM?",
    "AT_IBNOTIFY=\"_IGPS\",1",
    "AT_IBNOTIFY=\"_IHPACKET\",1",
    "AT_IGPS?",
    "AT_IHACA?",
};
