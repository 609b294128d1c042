#pragma once

#include "link/LinkContext.h"

#include <QString>
#include <QStringView>
#include <functional>

class CRecordReader;

// Decoders of the interface board's settings records: SMS, SETUP, PCTRL,
// PORT, USERREG, AD, OPTION, TEST CONFIG, PROFILE, ALA and ACA. Each checks
// and corrects the fields, writes the terminal data only when the record is
// whole, and asks for the page refresh and the export step.
class CSettingsRecords final {
  public:
    // What the decoders need from the interface-board controller.
    struct Controller {
        std::function<bool()> isConnected;
        // Which page asked for the profile being received (0 network, 1
        // standard, 2 streaming).
        std::function<int()> profilePurpose;
        // Keeps the terminal address for the next connection ("cmip.conf").
        std::function<bool(int a, int b, int c, int d)> saveTerminalAddress;
    };

    CSettingsRecords(CoreContext& context, Controller controller)
        : m_context(context), m_controller(std::move(controller))
    {
    }

    // Hands a record to its decoder; false for a type that is not a settings
    // record.
    bool OnRecord(int type, QStringView data);

    void OnSms(QStringView data);
    void OnSetup(QStringView data);
    void OnPortControl(QStringView data);
    void OnPort(QStringView data);
    void OnUserReg(QStringView data);
    void OnAutoDisconnect(QStringView data);
    void OnOption(QStringView data);
    void OnTestConfig(QStringView data);
    void OnProfile(QStringView data);
    void OnAla(QStringView data);
    void OnAca(QStringView data);

    // Next expected part of a user-table transfer; 1 means "from the start".
    quint16 userRegNextPart = 1;

  private:
    enum class Header { Missing, Wrong, Ok };
    // The two header words; Ok only for part 1 of 1.
    static Header singlePart(CRecordReader& r);
    // Each stores its part and returns true, or logs and returns false.
    bool profileFirstPart(CRecordReader& r, int number);
    bool profileApnPart(CRecordReader& r, int number);
    void exportStep();
    void high(const char* text);
    void high(const char* text, int value);
    void corrected(const char* text);

    CoreContext& m_context;
    Controller m_controller;
};
