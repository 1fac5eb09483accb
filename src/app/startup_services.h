#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CSingleInstance;

// What start-up and exit install and remove, in one place, so that tests can run the start-up sequence with
// fakes. The program's own implementation (CSystemStartupServices) calls the real services.
class CStartupServices {
public:
    virtual ~CStartupServices();

    // Escaped exceptions of message handlers go to the alert.
    virtual void InstallExceptionHandler() = 0;
    virtual bool CheckOsVersion() = 0;
    virtual bool ReadVersionInfo(QString& productName, QString& legalText, QString& versionText, uint32_t* packed) = 0;
    // The drawing layer's shared objects; raises when they cannot be made.
    virtual void StartGdiPlus() = 0;
    virtual void InstallPreviewCodec() = 0;
    // The UI thread's progress stack and the status manager thread.
    virtual bool RegisterStatusThread() = 0;
    // Raises when the lock cannot be made.
    virtual void CreateQueryMutex() = 0;
    virtual bool CheckSingleInstance(bool takeOwnership) = 0;
    // 0, or an errno value when the running instance did not take the block.
    virtual int HandOverCommandLine(const QByteArray& block) = 0;
    // The preference locks, the link between preferences and model, and what the preferences need of the
    // shell; then the preferences and the default records.
    virtual void InstallPreferenceLink() = 0;
    virtual void InitialiseGlobals(bool onlyResolution) = 0;

    // Exit, in reverse.
    virtual void UnregisterStatusThread() = 0;
    virtual void StopGdiPlus() = 0;
};

// The real services. The single-instance test and the hand-over listener use `instance`.
class CSystemStartupServices : public CStartupServices {
public:
    explicit CSystemStartupServices(CSingleInstance* instance);
    ~CSystemStartupServices() override;

    void InstallExceptionHandler() override;
    bool CheckOsVersion() override;
    bool ReadVersionInfo(QString& productName, QString& legalText, QString& versionText, uint32_t* packed) override;
    void StartGdiPlus() override;
    void InstallPreviewCodec() override;
    bool RegisterStatusThread() override;
    void CreateQueryMutex() override;
    bool CheckSingleInstance(bool takeOwnership) override;
    int HandOverCommandLine(const QByteArray& block) override;
    void InstallPreferenceLink() override;
    void InitialiseGlobals(bool onlyResolution) override;
    void UnregisterStatusThread() override;
    void StopGdiPlus() override;

    // How long a second instance waits for the running one to take its command line. Many starts at once queue
    // behind the documents the running instance opens for those before them, so the wait allows for a burst.
    static constexpr int kHandOverTimeoutMs = 10000;

private:
    CSingleInstance* instance_;
};
