#pragma once

#include "core/core_exceptions.h"
#include "core/exception.h"

// Failures of recording movies. The recorders report their own; the controller reports its three through Abort.
QN_DECLARE_EXCEPTION(CQNXVideo, CQNXProduct, 23628);
QN_DECLARE_EXCEPTION(CQNXVideoAVIBadBitmap, CQNXVideo, 23629);
QN_DECLARE_EXCEPTION(CQNXVideoAVIErr, CQNXVideo, 23630);
// A movie file that could not be written says in the body what failed (its path and the reason), which the error
// of the movie's kind alone leaves out.
template <class KindError> class CQNXVideoFileErr : public KindError {
public:
    CQNXVideoFileErr(int32_t code, int line, const QString& failure)
        : KindError(kExceptionMessage, code, line)
    {
        this->SetPart(CQNException::kBody, failure);
    }
};
using CQNXVideoAVIFileErr = CQNXVideoFileErr<CQNXVideoAVIErr>;
QN_DECLARE_EXCEPTION(CQNXVideoEnterMovie, CQNXVideo, 23631);
QN_DECLARE_EXCEPTION(CQNXVideoGDIError, CQNXVideo, 23632);
QN_DECLARE_EXCEPTION(CQNXVideoInitCompressor, CQNXVideo, 23633);
QN_DECLARE_EXCEPTION(CQNXVideoNoGWorld, CQNXVideo, 23634);
QN_DECLARE_EXCEPTION(CQNXVideoNoResize, CQNXVideo, 23635);
QN_DECLARE_EXCEPTION(CQNXVideoQTNotAvailable, CQNXVideo, 23636);
// Object-movie options that describe no grid of views.
QN_DECLARE_EXCEPTION(CQNXVideoQTVRMultiColumn, CQNXVideo, 23637);
QN_DECLARE_EXCEPTION(CQNXVideoQTVRMultiRow, CQNXVideo, 23638);
QN_DECLARE_EXCEPTION(CQNXVideoQTVRPanAngle, CQNXVideo, 23639);
QN_DECLARE_EXCEPTION(CQNXVideoQTVRTiltAngle, CQNXVideo, 23640);
QN_DECLARE_EXCEPTION(CQNXVideoQuickTimeErr, CQNXVideo, 23641);
using CQNXVideoQuickTimeFileErr = CQNXVideoFileErr<CQNXVideoQuickTimeErr>;
QN_DECLARE_EXCEPTION(CQNXVideoRecFailure, CQNXVideo, 23642);
