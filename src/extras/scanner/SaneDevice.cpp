/*
 * Wraps a SANE backend reached through TSaneLibrary's entry points: it lists devices, opens one by
 * name, and reads and sets its options. Option turns a descriptor into a TScanOption, converting
 * fixed-point words into doubles. Value and SetValue handle only single-word booleans and numbers,
 * and strings, through buffers sized from the descriptor. Options are looked up by name each time
 * through FindOption, which reads the option count and walks the descriptors. A device keeps a
 * reference to the library, so the library must outlive it.
 */
#include "extras/scanner/SaneDevice.h"

#include <sane/saneopts.h>

#include <cstring>
#include <vector>

namespace {

QString Text(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// Fixed words are 16.16 fixed point, so 98304 gives 1.5; integer words are taken as they are.
double FromWord(SANE_Word word, SANE_Value_Type type) {
    return type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

// Integer values are rounded to the nearest whole number, so 299.6 is sent as 300. Fixed values go
// through SANE_FIX, so 1.5 becomes 98304.
SANE_Word ToWord(double value, SANE_Value_Type type) {
    return type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(qRound(value));
}

// The well-known names of the main options, in the order the dialog shows them.
const char* const MainOptionNames[] = {
    SANE_NAME_SCAN_SOURCE, SANE_NAME_SCAN_MODE, SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_TL_X,
    SANE_NAME_SCAN_TL_Y,   SANE_NAME_SCAN_BR_X, SANE_NAME_SCAN_BR_Y};

} // namespace

QList<TScanDeviceInfo> ListScanDevices(const TSaneLibrary& library) {
    QList<TScanDeviceInfo> devices;
    const SANE_Device** list = nullptr;
    if (!library.Loaded())
        return devices;
    // SANE_FALSE asks for networked devices as well as local ones.
    const SANE_Status status = library.Entries().GetDevices(&list, SANE_FALSE);
    library.KeepLoadedObjects();
    if (status != SANE_STATUS_GOOD || !list)
        return devices;
    // The list ends with a null entry. A null string inside an entry becomes an empty text.
    for (int i = 0; list[i]; ++i)
        devices.append({Text(list[i]->name), Text(list[i]->vendor), Text(list[i]->model),
                        Text(list[i]->type)});
    return devices;
}

std::unique_ptr<TSaneDevice> TSaneDevice::Open(const TSaneLibrary& library, const QString& name,
                                               QString* error) {
    SANE_Handle handle = nullptr;
    const SANE_Status status = library.Loaded()
                                   ? library.Entries().Open(name.toUtf8().constData(), &handle)
                                   : SANE_STATUS_INVAL;
    library.KeepLoadedObjects();
    if (status != SANE_STATUS_GOOD || !handle) {
        // A call that reports success but gives no handle is still a failure; it is reported with
        // the text for an invalid argument.
        if (error)
            *error = library.StatusText(status == SANE_STATUS_GOOD ? SANE_STATUS_INVAL : status);
        return nullptr;
    }
    return std::unique_ptr<TSaneDevice>(new TSaneDevice(library, handle));
}

TSaneDevice::TSaneDevice(const TSaneLibrary& library, SANE_Handle handle)
    : FLibrary(library)
    , FHandle(handle) {}

TSaneDevice::~TSaneDevice() {
    // Closes the handle the object owns; the library passed to Open must still be alive here.
    FLibrary.Entries().Close(FHandle);
}

int TSaneDevice::OptionCount() const {
    SANE_Int count = 0;
    // Option 0 holds the number of options, option 0 included. When it cannot be read, the device
    // counts as having none.
    if (FLibrary.Entries().ControlOption(FHandle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) !=
        SANE_STATUS_GOOD)
        return 0;
    return count;
}

std::optional<TScanOption> TSaneDevice::Option(int index) const {
    const SANE_Option_Descriptor* d = FLibrary.Entries().GetOptionDescriptor(FHandle, index);
    if (!d)
        return std::nullopt;
    TScanOption option;
    option.Index = index;
    option.Name = Text(d->name);
    option.Title = Text(d->title);
    option.Description = Text(d->desc);
    option.Type = d->type;
    option.Unit = d->unit;
    option.Constraint = d->constraint_type;
    option.Active = SANE_OPTION_IS_ACTIVE(d->cap);
    option.Settable = SANE_OPTION_IS_SETTABLE(d->cap);
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST && d->constraint.string_list) {
        for (int i = 0; d->constraint.string_list[i]; ++i)
            option.Strings << Text(d->constraint.string_list[i]);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list) {
        const SANE_Word* words = d->constraint.word_list;
        // A word list's first word is its length, so the values are words 1 to words[0].
        for (int i = 1; i <= words[0]; ++i)
            option.Words << FromWord(words[i], d->type);
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE && d->constraint.range) {
        option.Min = FromWord(d->constraint.range->min, d->type);
        option.Max = FromWord(d->constraint.range->max, d->type);
        option.Quant = FromWord(d->constraint.range->quant, d->type);
    }
    return option;
}

int TSaneDevice::FindOption(const QString& name) const {
    const int count = OptionCount();
    // Starts at 1 because option 0 is the count and has no name to match. The first option with
    // exactly this name wins.
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = FLibrary.Entries().GetOptionDescriptor(FHandle, i);
        if (d && d->name && name == QLatin1String(d->name))
            return i;
    }
    return -1;
}

QVariant TSaneDevice::Value(int index) const {
    const SANE_Option_Descriptor* d = FLibrary.Entries().GetOptionDescriptor(FHandle, index);
    if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || d->size <= 0)
        return {};
    // One extra zeroed word past the stated size keeps a string terminated even when it fills its
    // whole size. It also lets a full word be read from an option smaller than one.
    std::vector<char> buffer(static_cast<size_t>(d->size) + sizeof(SANE_Word), 0);
    if (FLibrary.Entries().ControlOption(FHandle, index, SANE_ACTION_GET_VALUE, buffer.data(),
                                         nullptr) != SANE_STATUS_GOOD)
        return {};
    SANE_Word word;
    std::memcpy(&word, buffer.data(), sizeof word);
    switch (d->type) {
    case SANE_TYPE_BOOL:
        return word != SANE_FALSE;
    case SANE_TYPE_INT:
        // Options holding several words, such as arrays, give an invalid value rather than their
        // first element.
        return d->size == sizeof(SANE_Word) ? QVariant(int(word)) : QVariant();
    case SANE_TYPE_FIXED:
        return d->size == sizeof(SANE_Word) ? QVariant(SANE_UNFIX(word)) : QVariant();
    case SANE_TYPE_STRING:
        buffer.back() = 0;
        return QString::fromUtf8(buffer.data());
    default:
        return {};
    }
}

bool TSaneDevice::SetValue(int index, const QVariant& value, bool* reload) {
    if (reload)
        *reload = false;
    const SANE_Option_Descriptor* d = FLibrary.Entries().GetOptionDescriptor(FHandle, index);
    if (!d || !SANE_OPTION_IS_SETTABLE(d->cap) || !SANE_OPTION_IS_ACTIVE(d->cap))
        return false;
    SANE_Int info = 0;
    SANE_Status status = SANE_STATUS_INVAL;
    if (d->type == SANE_TYPE_STRING) {
        QByteArray text = value.toString().toUtf8();
        // The string and its terminating zero must fit in the option's size: with a size of 32, at
        // most 31 bytes are accepted.
        if (text.size() >= d->size)
            return false;
        std::vector<char> buffer(static_cast<size_t>(d->size), 0);
        std::memcpy(buffer.data(), text.constData(), static_cast<size_t>(text.size()));
        status = FLibrary.Entries().ControlOption(FHandle, index, SANE_ACTION_SET_VALUE,
                                                  buffer.data(), &info);
    } else if (d->size == sizeof(SANE_Word) &&
               (d->type == SANE_TYPE_BOOL || d->type == SANE_TYPE_INT ||
                d->type == SANE_TYPE_FIXED)) {
        // Booleans go as SANE_TRUE or SANE_FALSE; every other value goes through ToWord.
        SANE_Word word = d->type == SANE_TYPE_BOOL ? (value.toBool() ? SANE_TRUE : SANE_FALSE)
                                                   : ToWord(value.toDouble(), d->type);
        status =
            FLibrary.Entries().ControlOption(FHandle, index, SANE_ACTION_SET_VALUE, &word, &info);
    }
    // info starts at zero and only the backend fills it. So reload stays false for types neither
    // branch sends, and for refused calls where the backend set nothing.
    if (reload)
        *reload = (info & SANE_INFO_RELOAD_OPTIONS) != 0;
    return status == SANE_STATUS_GOOD;
}

bool TSaneDevice::SetValue(const QString& name, const QVariant& value) {
    const int index = FindOption(name);
    // Both FindOption's -1 and option 0 are refused here.
    return index > 0 && SetValue(index, value);
}

QList<int> TSaneDevice::MainOptions() const {
    QList<int> indices;
    // Indices come out in MainOptionNames order. An option the device lacks, or one that is
    // inactive, not settable, a group or a button, is left out.
    for (const char* name : MainOptionNames) {
        const int index = FindOption(QLatin1String(name));
        const std::optional<TScanOption> option = index > 0 ? Option(index) : std::nullopt;
        if (option && option->Active && option->Settable && option->Type != SANE_TYPE_GROUP &&
            option->Type != SANE_TYPE_BUTTON)
            indices << index;
    }
    return indices;
}

bool TSaneDevice::FeederSource() const {
    const int index = FindOption(QLatin1String(SANE_NAME_SCAN_SOURCE));
    if (index <= 0)
        return false;
    const QString source = Value(index).toString();
    // These are matched as case-insensitive substrings, so "ADF Duplex" or "Automatic Document
    // Feeder" counts as a feeder and "Flatbed" does not. An inactive source reads as an empty
    // string and gives false.
    for (const char* word : {"ADF", "Feeder", "Automatic", "Duplex"})
        if (source.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    return false;
}
