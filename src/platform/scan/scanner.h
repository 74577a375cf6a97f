#pragma once
// Scanning through SANE: the devices SANE finds, and one acquisition with the device's own
// settings (no settings window) written as a BMP file. Nothing here shows a window or asks a
// question: the caller reports the result codes, whose texts are fixed (kept from the scanner
// library the program used before, so that reports read as they always did).
//
// Every SANE session (sane_init ... sane_exit) is serialised by one lock, so a listing and a scan
// never overlap; an acquisition may run on a worker thread and be cancelled from another thread
// through its ScanCancel. A device that stops answering holds the lock for as long as it does, so
// the window thread never waits for it: it asks sessionBusy() and lists on a worker thread. SANE is
// found through its own configuration (SANE_CONFIG_DIR).

#include <QList>
#include <QString>

#include <functional>
#include <mutex>

namespace vscan {

struct Device {
    QString name; // what sane_open takes ("test:0", "genesys:libusb:001:004")
    QString vendor;
    QString model;
    QString type;
    // "vendor model (name)", as the device list shows it.
    QString label() const;
};

struct DeviceList {
    bool available = false; // SANE could be started
    bool busy = false; // another session (a scan) held SANE and the listing did not wait
    QList<Device> devices;
};

// The devices SANE finds (local and network). available is false when SANE cannot be started.
// Without wait, a session already running is not waited for: busy and no devices. Listing may take
// seconds (network backends): call it off the window thread.
DeviceList listDevices(bool wait = true);

// Whether a SANE session (a scan, a listing) is running now.
bool sessionBusy();

// Tests only: runs inside every session once SANE has started, on the session's thread and under
// its lock; a hook that blocks stands in for a device that stops answering. Empty: none.
void setSessionHook(std::function<void()> hook);

// Result codes of an acquisition.
inline constexpr int kScanOk = 0;
inline constexpr int kAcquireFailed = -1; // the device failed or the scan was cancelled
inline constexpr int kFileOpenError = -2; // the BMP file could not be created or was replaced
inline constexpr int kImageError = -3; // the device sent an image that cannot be held or used
inline constexpr int kWriteError = -4; // writing the BMP file failed
inline constexpr int kNoDevice = 1; // SANE cannot be started or finds no device
inline constexpr int kBusy = 2; // another session held SANE and the scan did not wait for it

// The fixed text of a code from -1 to -4; empty for any other code.
QString resultText(int code);

// A SANE status (SANE_Status) in Polish, as scan messages give it; cancelledText is the one of
// SANE_STATUS_CANCELLED.
QString saneStatusText(int status);
QString cancelledText();

struct ScanResult {
    int code = kAcquireFailed;
    QString detail; // SANE's status in Polish or the file system's words, for the error report
    QString device; // the device that was used
};

// Cancels a running acquisition from another thread: the device is told to stop (sane_cancel)
// and the acquisition answers kAcquireFailed with the cancel's text, writing nothing.
class ScanCancel {
public:
    void cancel();
    bool cancelled() const;

private:
    friend class Session;
    void attach(void *handle);
    void detach();

    mutable std::mutex m_mutex;
    void *m_handle = nullptr;
    bool m_cancelled = false;
};

class WorkFiles;

// Acquires one image with the device's defaults and writes it into the work files' ".bmp" (8-bit
// grey with a grey palette, or 24-bit colour), through its descriptor (WorkFiles::bmp), from the
// start of the file. preferredDevice is used when SANE lists it, else the first device listed. The
// image is complete before the file is written, so a failed scan leaves it empty; so does a write
// that failed. A ".bmp" whose name no longer leads to the file written (another user of the
// folder put something else there) fails the scan with kFileOpenError, naming the file. Without
// wait, a session already running (a scan over a device that stopped answering) is not waited
// for: kBusy at once.
ScanResult scanToBmp(const QString &preferredDevice, WorkFiles &work, ScanCancel *cancel = nullptr,
    bool wait = true);

} // namespace vscan
