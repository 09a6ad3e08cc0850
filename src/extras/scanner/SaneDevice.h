#pragma once

#include "platform/SaneLibrary.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// A device as the library lists it.
struct TScanDeviceInfo {
    QString Name;
    QString Vendor;
    QString Model;
    QString Type;
};

// The devices the library finds (local and networked); empty when it finds none.
QList<TScanDeviceInfo> ListScanDevices(const TSaneLibrary& library);

// One option of a device, as its descriptor tells it.
struct TScanOption {
    int Index = 0;
    QString Name;
    QString Title;
    QString Description;
    SANE_Value_Type Type = SANE_TYPE_INT;
    SANE_Unit Unit = SANE_UNIT_NONE;
    SANE_Constraint_Type Constraint = SANE_CONSTRAINT_NONE;
    // A string list constraint, or a word list's values.
    QStringList Strings;
    QList<double> Words;
    // A range constraint (fixed values as numbers).
    double Min = 0;
    double Max = 0;
    double Quant = 0;
    bool Active = false;
    bool Settable = false;
};

// An open device: its options and its handle. Closed when the object goes.
class TSaneDevice {
public:
    // Opens the device by name; none (with `error`) when the library refuses.
    static std::unique_ptr<TSaneDevice> Open(const TSaneLibrary& library, const QString& name,
                                             QString* error = nullptr);
    ~TSaneDevice();
    TSaneDevice(const TSaneDevice&) = delete;
    TSaneDevice& operator=(const TSaneDevice&) = delete;

    const TSaneLibrary& Library() const { return FLibrary; }
    SANE_Handle Handle() const { return FHandle; }

    int OptionCount() const;
    std::optional<TScanOption> Option(int index) const;
    // The option's index by name; -1 for none.
    int FindOption(const QString& name) const;
    // The value of a single-valued option: bool, int, double (fixed) or QString; invalid for
    // anything else.
    QVariant Value(int index) const;
    // Sets a single-valued option (the device may round it); `reload` tells whether other
    // options changed with it. False when the device refused.
    bool SetValue(int index, const QVariant& value, bool* reload = nullptr);
    bool SetValue(const QString& name, const QVariant& value);

    // The options a user of a scanner sets before scanning, where the device has them and
    // they can be set: scan source, mode, resolution and the scan area, in that order.
    QList<int> MainOptions() const;
    // Whether the chosen source is a document feeder, which scans until it runs empty.
    bool FeederSource() const;

private:
    TSaneDevice(const TSaneLibrary& library, SANE_Handle handle);

    const TSaneLibrary& FLibrary;
    SANE_Handle FHandle;
};
