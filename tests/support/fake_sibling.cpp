// Stands in for a sibling diffraction program in tests: started with "/QNS=<session> /QNW=<window> <file>", it
// answers the session with 'ack ', writes what it was given and what it receives to the file named by
// LUMENIC_FAKE_SIBLING_LOG, and answers the first orientation it receives with the inverse turn, as a user turning
// its view back would. A 'term' ends it. Started without arguments it is a sibling that runs on its own: its main
// window listens ("listening <id>" in the log), names itself in the runtime folder as the sibling does, and takes
// the sessions that windows open with 'init'.
#include "app/crystal_sync_data.h"
#include "app/sync_endpoint.h"
#include "core/uuid.h"
#include "platform/ipc/runtime_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

#include <mutex>

namespace {

constexpr int kLifetimeMs = 60000;

void Log(const QString& line)
{
    QFile log(qEnvironmentVariable("LUMENIC_FAKE_SIBLING_LOG"));
    if (log.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&log) << line << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    for (const QString& arg : args)
        Log(QStringLiteral("arg ") + arg);
    const bool onItsOwn = args.isEmpty();
    if (!onItsOwn
        && (args.size() != 3 || !args[0].startsWith(QLatin1String("/QNS="))
            || !args[1].startsWith(QLatin1String("/QNW="))))
        return 2;
    bool ok = onItsOwn;
    const uint32_t window = onItsOwn ? 0 : args[1].mid(5).toUInt(&ok, 16);
    const CUuid session(onItsOwn ? QString() : args[0].mid(5));
    if (!ok || (!onItsOwn && session.IsNil()))
        return 2;
    if (!onItsOwn)
        Log(QStringLiteral("file %1").arg(QFileInfo(args[2]).size()));

    // The sessions this sibling takes part in, by GUID text; the endpoint's thread reads them.
    std::mutex sessionsLock;
    QSet<QByteArray> sessions;
    if (!onItsOwn)
        sessions.insert(QByteArray(reinterpret_cast<const char*>(session.Bytes().data()), 16));
    const auto key = [](const CrystalSyncData& record) {
        return QByteArray(reinterpret_cast<const char*>(record.session.data()), 16);
    };

    uint32_t own = 0;
    bool answered = false;
    CSyncEndpoint endpoint([&](const QByteArray& bytes) {
        const auto record = CrystalSyncData::FromBytes(bytes);
        if (!record)
            return false;
        {
            std::lock_guard guard(sessionsLock);
            if (record->tag == CrystalSyncData::kInit)
                sessions.insert(key(*record));
            else if (!sessions.contains(key(*record)))
                return false;
        }
        QMetaObject::invokeMethod(&app, [&, received = *record]() {
            if (received.tag == CrystalSyncData::kInit) {
                Log(QStringLiteral("init"));
                CrystalSyncData ack = received;
                ack.sender = own;
                ack.tag = CrystalSyncData::kAck;
                ack.SetPayloadWord(0, own);
                CSyncEndpoint::Deliver(received.sender, ack.ToBytes());
            } else if (received.tag == CrystalSyncData::kTerm) {
                Log(QStringLiteral("term"));
                app.quit();
            } else if (received.tag == CrystalSyncData::kRotation) {
                float m[9];
                received.GetMatrix(m);
                QStringList values;
                for (float v : m)
                    values << QString::number(v, 'g', 9);
                Log(QStringLiteral("rot ") + values.join(QLatin1Char(' ')));
                if (!answered && !onItsOwn) {
                    answered = true;
                    const float back[9] = {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
                    CrystalSyncData reply = received;
                    reply.sender = own;
                    reply.SetMatrix(back);
                    CSyncEndpoint::Deliver(window, reply.ToBytes());
                }
            }
        });
        return true;
    });
    for (int attempt = 0; own == 0; ++attempt) {
        if (attempt == 8)
            return 4;
        own = QRandomGenerator::system()->generate();
        if (own != 0 && endpoint.Listen(own) != 0)
            own = 0;
    }

    if (onItsOwn) {
        // The main window tells where it listens, as the sibling program does for windows that link to it.
        QFile note(
            PrivateRuntimeFolder() + QStringLiteral("/Monolite-MainWindow.%1").arg(QCoreApplication::applicationPid()));
        if (!note.open(QIODevice::WriteOnly) || note.write(QByteArray::number(own, 16).rightJustified(8, '0')) != 8)
            return 5;
        note.close();
        Log(QStringLiteral("listening %1").arg(own));
        QTimer::singleShot(kLifetimeMs, &app, &QCoreApplication::quit);
        return app.exec();
    }
    CrystalSyncData ack;
    ack.session = session.Bytes();
    ack.sender = own;
    ack.tag = CrystalSyncData::kAck;
    ack.SetPayloadWord(0, own);
    if (!CSyncEndpoint::Deliver(window, ack.ToBytes()))
        return 3;
    QTimer::singleShot(kLifetimeMs, &app, &QCoreApplication::quit);
    return app.exec();
}
