// Stands in for a sibling diffraction program in tests: started with "/QNS=<session> /QNW=<window> <file>", it
// answers the session with 'ack ', writes what it was given and what it receives to the file named by
// LUMENIC_FAKE_SIBLING_LOG, and answers the first orientation it receives with the inverse turn, as a user turning
// its view back would. A 'term' ends it.
#include "app/crystal_sync_data.h"
#include "app/sync_endpoint.h"
#include "core/uuid.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>
#include <QTimer>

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
    if (args.size() != 3 || !args[0].startsWith(QLatin1String("/QNS=")) || !args[1].startsWith(QLatin1String("/QNW=")))
        return 2;
    bool ok = false;
    const uint32_t window = args[1].mid(5).toUInt(&ok, 16);
    const CUuid session(args[0].mid(5));
    if (!ok || session.IsNil())
        return 2;
    Log(QStringLiteral("file %1").arg(QFileInfo(args[2]).size()));

    uint32_t own = 0;
    bool answered = false;
    CSyncEndpoint endpoint([&](const QByteArray& bytes) {
        const auto record = CrystalSyncData::FromBytes(bytes);
        if (!record || record->session != session.Bytes())
            return false;
        QMetaObject::invokeMethod(&app, [&, received = *record]() {
            if (received.tag == CrystalSyncData::kTerm) {
                Log(QStringLiteral("term"));
                app.quit();
            } else if (received.tag == CrystalSyncData::kRotation) {
                float m[9];
                received.GetMatrix(m);
                QStringList values;
                for (float v : m)
                    values << QString::number(v, 'g', 9);
                Log(QStringLiteral("rot ") + values.join(QLatin1Char(' ')));
                if (!answered) {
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
