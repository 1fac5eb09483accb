/*
 * Plays 16-bit PCM by letting a QAudioSink pull from the member buffer_, which therefore has to
 * outlive the call to Write. Write fails until Open has succeeded.
 */
#include "core_ui/qt_sound_sink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

CQtSoundSink::CQtSoundSink() = default;

CQtSoundSink::~CQtSoundSink()
{
    // Members are destroyed in reverse order, buffer_ before sink_, so the sink must stop reading
    // first.
    if (sink_)
        sink_->stop();
}

bool CQtSoundSink::Open(const SoundFormat& format)
{
    // Two bytes per sample and channel: stereo needs a blockAlign of 4.
    if (format.formatTag != 1 || format.bitsPerSample != 16 || format.channels == 0
        || format.blockAlign != format.channels * 2)
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat audio;
    audio.setSampleRate(int(format.samplesPerSecond));
    audio.setChannelCount(format.channels);
    audio.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(audio))
        return false;
    sink_ = std::make_unique<QAudioSink>(device, audio);
    return true;
}

void CQtSoundSink::Reset()
{
    if (sink_)
        sink_->stop();
    buffer_.close();
}

bool CQtSoundSink::Write(const QByteArray& samples)
{
    if (!sink_)
        return false;
    // QBuffer ignores setData while it is open.
    buffer_.close();
    buffer_.setData(samples);
    if (!buffer_.open(QIODevice::ReadOnly))
        return false;
    // The sink pulls the samples from the buffer as it plays; the call returns at once.
    sink_->start(&buffer_);
    return sink_->error() == QAudio::NoError;
}
