#pragma once

#include "core/sound_utils.h"

#include <QBuffer>

#include <memory>

class QAudioSink;

// Sound through the desktop's default audio output (Qt Multimedia). Opening fails when there is no output
// device or it cannot play 16-bit PCM in the format asked for; the caller then tries again on its next play.
class CQtSoundSink final : public ISoundSink {
public:
    CQtSoundSink();
    ~CQtSoundSink() override;

    bool Open(const SoundFormat& format) override;
    void Reset() override;
    bool Write(const QByteArray& samples) override;

private:
    std::unique_ptr<QAudioSink> sink_;
    QBuffer buffer_;
};
