#pragma once

// One HTTP/1.1 GET on the event loop of the thread that makes it, with a bound on all that the server may send: the
// status line and header fields together, and the body. Qt's own network access reads a header of any length, byte
// by byte, in a thread of its own that neither an abort nor the program's exit can stop: a server answering with a
// header line of megabytes held the processor, and the program's exit, for seconds.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QUrl>

class QSslSocket;

class CBoundedHttpGet : public QObject {
    Q_OBJECT
public:
    using RawHeaders = QList<QPair<QByteArray, QByteArray>>;
    struct Limits {
        // The status line and the header fields of one answer together; also each chunk-size line and the trailer.
        qsizetype headerBytes;
        qsizetype bodyBytes;
        int redirects;
    };

    // `headers` go out after Host, before "Connection: close". An https address is asked over TLS; redirects are
    // followed up to the limit, never from https to http.
    CBoundedHttpGet(const QUrl& url, const RawHeaders& headers, const Limits& limits, QObject* parent = nullptr);
    ~CBoundedHttpGet() override;

    // Sets out; `finished` follows once, also when the exchange fails.
    void Start();
    // Ends the exchange now, as cancelled; emits `finished` unless it came already.
    void Abort();

    bool IsFinished() const { return finished_; }
    // The status code of the last answer whose header was read whole; 0 while none was.
    int StatusCode() const { return status_; }
    QNetworkReply::NetworkError Error() const { return error_; }
    // The server's header or body went past its bound: the exchange was cut off there, unread.
    bool TooLarge() const { return tooLarge_; }
    const QByteArray& Body() const { return body_; }

signals:
    void finished();

private:
    enum class Stage { Head, Length, ToClose, ChunkSize, ChunkData, ChunkEnd, Trailer };
    enum class LineRead { Line, NeedMore, TooLong };

    void Connect();
    void SendRequest();
    void OnData();
    void OnEndOfStream();
    void Parse();
    LineRead ReadLine(QByteArray& line);
    void OnHeadRead();
    void FollowRedirect();
    void TakeBody(qsizetype count);
    void DropSocket();
    void Finish(QNetworkReply::NetworkError error);
    void FinishTooLarge();

    QUrl url_;
    RawHeaders headers_;
    Limits limits_;
    QSslSocket* socket_ = nullptr;
    Stage stage_ = Stage::Head;
    QByteArray buffer_;
    // What the line being read (or the header being read) may still take.
    qsizetype lineBudget_ = 0;
    QByteArray statusLine_;
    RawHeaders fields_;
    qsizetype remaining_ = 0;
    int redirects_ = 0;
    int status_ = 0;
    QNetworkReply::NetworkError error_ = QNetworkReply::NoError;
    bool tooLarge_ = false;
    bool finished_ = false;
    QByteArray body_;
};
