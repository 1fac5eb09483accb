#include "app/bounded_http_get.h"

#include <QSslSocket>

#include <algorithm>

namespace {

// The socket holds no more unread than this, so that a server's flood stays in the kernel's buffers, where it is
// refused with the connection, rather than in ours.
constexpr qint64 kReadBufferSize = 16 * 1024;

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

QNetworkReply::NetworkError ReplyError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

QByteArray FieldValue(const CBoundedHttpGet::RawHeaders& fields, const QByteArray& name)
{
    for (const auto& [fieldName, value] : fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

bool IsHttpScheme(const QUrl& url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

} // namespace

CBoundedHttpGet::CBoundedHttpGet(const QUrl& url, const RawHeaders& headers, const Limits& limits, QObject* parent)
    : QObject(parent)
    , url_(url)
    , headers_(headers)
    , limits_(limits)
{
}

CBoundedHttpGet::~CBoundedHttpGet()
{
    DropSocket();
}

void CBoundedHttpGet::Start()
{
    if (!IsHttpScheme(url_) || url_.host().isEmpty()) {
        Finish(QNetworkReply::ProtocolUnknownError);
        return;
    }
    Connect();
}

void CBoundedHttpGet::Abort()
{
    if (!finished_)
        Finish(QNetworkReply::OperationCanceledError);
}

void CBoundedHttpGet::Connect()
{
    stage_ = Stage::Head;
    buffer_.clear();
    statusLine_.clear();
    fields_.clear();
    lineBudget_ = limits_.headerBytes;
    socket_ = new QSslSocket(this);
    socket_->setReadBufferSize(kReadBufferSize);
    const bool encrypted = url_.scheme() == u"https";
    connect(socket_, encrypted ? &QSslSocket::encrypted : &QSslSocket::connected, this, &CBoundedHttpGet::SendRequest);
    connect(socket_, &QSslSocket::readyRead, this, &CBoundedHttpGet::OnData);
    connect(socket_, &QSslSocket::disconnected, this, &CBoundedHttpGet::OnEndOfStream);
    connect(socket_, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            OnEndOfStream();
        else
            Finish(ReplyError(error));
    });
    if (encrypted)
        socket_->connectToHostEncrypted(url_.host(), quint16(url_.port(443)));
    else
        socket_->connectToHost(url_.host(), quint16(url_.port(80)));
}

void CBoundedHttpGet::SendRequest()
{
    QByteArray target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url_.scheme() == u"https" ? 443 : 80;
    if (url_.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url_.port());
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers_)
        request += name + ": " + value + "\r\n";
    request += "Connection: close\r\n\r\n";
    socket_->write(request);
}

void CBoundedHttpGet::OnData()
{
    // A redirect replaces the socket while its data is being read: the old one has nothing more to say.
    QSslSocket* const socket = socket_;
    while (!finished_ && socket_ == socket && socket->bytesAvailable() > 0) {
        buffer_ += socket->read(kReadBufferSize);
        Parse();
    }
}

void CBoundedHttpGet::OnEndOfStream()
{
    if (finished_)
        return;
    OnData();
    if (finished_)
        return;
    if (stage_ == Stage::ToClose)
        Finish(QNetworkReply::NoError);
    else
        Finish(QNetworkReply::RemoteHostClosedError);
}

CBoundedHttpGet::LineRead CBoundedHttpGet::ReadLine(QByteArray& line)
{
    const qsizetype end = buffer_.indexOf('\n');
    if (end < 0)
        return buffer_.size() > lineBudget_ ? LineRead::TooLong : LineRead::NeedMore;
    if (end + 1 > lineBudget_)
        return LineRead::TooLong;
    lineBudget_ -= end + 1;
    line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return LineRead::Line;
}

void CBoundedHttpGet::Parse()
{
    while (!finished_) {
        if (stage_ == Stage::Length || stage_ == Stage::ToClose || stage_ == Stage::ChunkData) {
            if (buffer_.isEmpty())
                return;
            TakeBody(stage_ == Stage::ToClose ? buffer_.size() : std::min(remaining_, buffer_.size()));
            continue;
        }
        QByteArray line;
        const LineRead read = ReadLine(line);
        if (read == LineRead::NeedMore)
            return;
        if (read == LineRead::TooLong) {
            FinishTooLarge();
            return;
        }
        switch (stage_) {
        case Stage::Head:
            if (statusLine_.isEmpty()) {
                bool valid = false;
                const int status = line.mid(9, 3).toInt(&valid);
                if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || !valid || status < 100
                    || status > 599) {
                    Finish(QNetworkReply::ProtocolFailure);
                    return;
                }
                statusLine_ = line;
            } else if (!line.isEmpty()) {
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) {
                    Finish(QNetworkReply::ProtocolFailure);
                    return;
                }
                fields_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            } else {
                OnHeadRead();
            }
            break;
        case Stage::ChunkSize: {
            bool valid = false;
            const qsizetype extension = line.indexOf(';');
            const qsizetype size = (extension < 0 ? line : line.left(extension)).trimmed().toLongLong(&valid, 16);
            if (!valid || size < 0) {
                Finish(QNetworkReply::ProtocolFailure);
                return;
            }
            if (size > limits_.bodyBytes - body_.size()) {
                FinishTooLarge();
                return;
            }
            remaining_ = size;
            lineBudget_ = limits_.headerBytes;
            stage_ = size == 0 ? Stage::Trailer : Stage::ChunkData;
            break;
        }
        case Stage::ChunkEnd:
            if (!line.isEmpty()) {
                Finish(QNetworkReply::ProtocolFailure);
                return;
            }
            lineBudget_ = limits_.headerBytes;
            stage_ = Stage::ChunkSize;
            break;
        case Stage::Trailer:
            if (line.isEmpty())
                Finish(QNetworkReply::NoError);
            break;
        default:
            break;
        }
    }
}

void CBoundedHttpGet::OnHeadRead()
{
    const int status = statusLine_.mid(9, 3).toInt();
    // An interim answer (100 Continue and the like) goes before the real one.
    if (status >= 100 && status < 200) {
        statusLine_.clear();
        fields_.clear();
        lineBudget_ = limits_.headerBytes;
        return;
    }
    status_ = status;
    if (IsRedirect(status) && !FieldValue(fields_, "Location").isEmpty()) {
        FollowRedirect();
        return;
    }
    lineBudget_ = limits_.headerBytes;
    if (status == 204 || status == 304) {
        Finish(QNetworkReply::NoError);
    } else if (FieldValue(fields_, "Transfer-Encoding").toLower().contains("chunked")) {
        stage_ = Stage::ChunkSize;
    } else if (const QByteArray length = FieldValue(fields_, "Content-Length"); !length.isEmpty()) {
        bool valid = false;
        remaining_ = length.toLongLong(&valid);
        if (!valid || remaining_ < 0)
            Finish(QNetworkReply::ProtocolFailure);
        else if (remaining_ > limits_.bodyBytes)
            FinishTooLarge();
        else if (remaining_ == 0)
            Finish(QNetworkReply::NoError);
        else
            stage_ = Stage::Length;
    } else {
        stage_ = Stage::ToClose;
    }
}

void CBoundedHttpGet::FollowRedirect()
{
    if (redirects_ >= limits_.redirects) {
        Finish(QNetworkReply::TooManyRedirectsError);
        return;
    }
    const QUrl target = url_.resolved(QUrl::fromEncoded(FieldValue(fields_, "Location")));
    if (!target.isValid() || !IsHttpScheme(target) || target.host().isEmpty()) {
        Finish(QNetworkReply::ProtocolUnknownError);
        return;
    }
    // Never from an encrypted connection to a plain one.
    if (url_.scheme() == u"https" && target.scheme() == u"http") {
        Finish(QNetworkReply::InsecureRedirectError);
        return;
    }
    ++redirects_;
    url_ = target;
    DropSocket();
    Connect();
}

void CBoundedHttpGet::TakeBody(qsizetype count)
{
    if (count > limits_.bodyBytes - body_.size()) {
        FinishTooLarge();
        return;
    }
    body_ += buffer_.left(count);
    buffer_.remove(0, count);
    if (stage_ == Stage::ToClose)
        return;
    remaining_ -= count;
    if (remaining_ > 0)
        return;
    if (stage_ == Stage::Length)
        Finish(QNetworkReply::NoError);
    else
        stage_ = Stage::ChunkEnd;
}

void CBoundedHttpGet::DropSocket()
{
    if (!socket_)
        return;
    // Its own signal may be running: it goes later, saying nothing more.
    disconnect(socket_, nullptr, this, nullptr);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

void CBoundedHttpGet::Finish(QNetworkReply::NetworkError error)
{
    if (finished_)
        return;
    finished_ = true;
    error_ = error;
    DropSocket();
    buffer_.clear();
    emit finished();
}

void CBoundedHttpGet::FinishTooLarge()
{
    tooLarge_ = true;
    Finish(QNetworkReply::OperationCanceledError);
}
