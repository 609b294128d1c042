#pragma once

#include <QString>
#include <array>

// Live status and logs the interface board reports.

// Reception state of a record, a call-log list or an entry.
enum ReceptionState : int { NotReceived = 0, PartlyReceived = 1, Complete = 2 };

struct CsCall {
    bool present = false;
    int service = 0;
    int port = 0;
    int cause = 0;
    int minutes = 0;
    int seconds = 0;
};

struct MesStatus {
    QString text = QStringLiteral("--------");
    int year = 2010;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool ready = false;
    double satelliteLongitude = 200.0; // "Unknown"
    std::array<double, 8> satellites{};
    int satelliteCount = 0;
    double eirp = -1.0;
    int txAlarm = 0;
    double heading = -1.0;
    double bearing = -1.0;
    std::array<bool, 12> uplinkSaturated{}; // by PDP context 1..11
    std::array<bool, 12> downlinkSaturated{};
    CsCall csCall;
    // Also fed by the module's GPS report. A latitude outside -180..180
    // means no position was ever reported.
    bool positionFix = false;
    double latitude = 999.0;
    double longitude = 999.0;
    int state = NotReceived;
};

struct SelfTestResult {
    bool adeOk = false;
    bool handsetOk = false;
    int state = NotReceived;
};

struct Versions {
    enum Index { Imei, Serial, AdeBoot, AdeMain, IbBoot, IbMain, Cm, Hs, OiuBoot, OiuKernel, OiuRfs, OiuMain, Count };
    std::array<QString, Count> texts;
    int state = NotReceived;

    Versions() { texts.fill(QStringLiteral("Unknown")); }
};
