/*
 * Keeps a lattice direction and its Cartesian length in step through the cell matrix, and writes
 * the result to the structure's vectors. Load takes the cell and the starting values,
 * OnIndexChange and OnLengthChange follow the typing, Validate checks the edits, and ApplyTo
 * stores the result. The kept values are shared by all models of the run, so one dialog's OK, or
 * the loading of a selected vector, sets what the next one starts from.
 */
#include "dialogs/vector_model.h"

#include "app/dialog_host.h"
#include "core/linear_algebra.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "render/lattice_plane.h"

namespace {

// What the last OK chose, offered by every vector dialog of the run.
struct KeptVectorValues {
    Vector3 indices{1, 1, 1};
    float length = 2.0f;
    bool overrideLength = false;
};
KeptVectorValues gKeptVector;

QNGraphics::CColor PreferredColour()
{
    return g_pPreferences ? g_pPreferences->VectorColor.Get() : QNGraphics::CColor(0xFF000000u);
}

int PreferredStyle()
{
    // Any other stored style, or no preferences at all, counts as passing through the atom.
    return g_pPreferences && int(g_pPreferences->VectorStyle.Get()) == CVectorModel::kStyleOutward
        ? CVectorModel::kStyleOutward
        : CVectorModel::kStyleThrough;
}

} // namespace

CVectorModel::CVectorModel(bool editing)
    : editing_(editing)
{
    // Two decimals in printf style: 2 shows as 2.00. Only the length gets a range here, as indices
    // may well be zero or negative.
    const QString format = QStringLiteral("%0#4.2f");
    length_.SetFormat(format);
    length_.SetRange(kMinLength, kMaxLength);
    for (CNumberField<float>& edit : indices_)
        edit.SetFormat(format);
}

void CVectorModel::Load(const StructureRec* structure)
{
    // Without a structure the cell stays the identity, so [1 1 1] has the length 1.73.
    if (structure)
        MakeCellMatrix(
            cell_, structure->a, structure->b, structure->c, structure->alpha, structure->beta, structure->gamma);
    colour_ = PreferredColour();
    style_ = PreferredStyle();
    // Opened on the selected vectors, the dialog starts from the first of them: its indices become the values the
    // vector dialogs offer, its colour and style the preferred ones, whether or not the dialog is confirmed.
    if (editing_ && structure && structure->vectors)
        for (int i = 0; i < structure->numVectors; ++i) {
            const VectorRec& vector = structure->vectors[i];
            if (!vector.selected)
                continue;
            gKeptVector.indices = Vector3(vector.UVW[0], vector.UVW[1], vector.UVW[2]);
            colour_ = vector.color;
            // An unknown style is turned into "through" here, so the preference below only
            // receives one of the two known values.
            style_ = vector.style == kStyleOutward ? kStyleOutward : kStyleThrough;
            if (g_pPreferences) {
                g_pPreferences->VectorColor.Set(colour_);
                g_pPreferences->VectorStyle.Set(QNTypes::AtomVectorStyle(style_));
            }
            break;
        }
    // Set first as the fallback: ShowLength below replaces it, unless the length of [UVW] is out
    // of range.
    length_.SetValue(gKeptVector.length, true);
    for (int i = 0; i < 3; ++i)
        indices_[i].SetValue(gKeptVector.indices[i], true);
    override_ = gKeptVector.overrideLength;
    ShowLength();
}

Vector3 CVectorModel::Indices() const
{
    return {indices_[0].GetValue(), indices_[1].GetValue(), indices_[2].GetValue()};
}

float CVectorModel::CartesianLength() const
{
    // The cell matrix turns lattice indices into Cartesian coordinates: in a cubic cell with an
    // edge of 5, [1 1 0] becomes (5, 5, 0) with the length 7.07.
    return (cell_ * Indices()).Length();
}

void CVectorModel::ShowLength()
{
    // A length outside the edit's range is refused, and the edit keeps what it showed.
    length_.SetValue(CartesianLength(), true);
}

void CVectorModel::OnIndexChange()
{
    // With the override on, the length belongs to the user and typing an index leaves it alone.
    if (!override_)
        ShowLength();
}

void CVectorModel::OnLengthChange()
{
    const float wanted = length_.GetValue();
    // Written as a negated range test so that NaN, for which every comparison is false, returns
    // here as well.
    if (!(wanted >= kMinLength && wanted <= kMaxLength))
        return;
    Vector3 v = cell_ * Indices();
    const float length = v.Length();
    // Guards the division: [0 0 0] has the length 0 and goes to the fallback below.
    if (length > 0) {
        // Scaling is done in Cartesian space and the inverse matrix leads back to indices. In a
        // cubic cell with an edge of 5, [0 0 2] has the length 10; a wanted length of 5 gives the
        // scale 0.5, the vector (0, 0, 5) and so [0 0 1].
        const float scale = wanted / length;
        v = Vector3(v.x * scale, v.y * scale, v.z * scale);
        const Vector3 indices = Invert3x3OrIdentity(cell_) * v;
        for (int i = 0; i < 3; ++i)
            indices_[i].SetValue(indices[i], true);
        return;
    }
    for (int i = 0; i < 3; ++i)
        indices_[i].SetValue(i == 2 ? 1.0f : 0.0f, true);
    // Reported last, when the indices have already been replaced.
    CQNXZeroVector(kExceptionMessage, 0, 0).ReportException();
}

bool CVectorModel::Validate()
{
    if (!length_.Commit()) {
        // The edit took back its last valid length; [UVW] follows it, as it followed every length typed.
        if (override_)
            OnLengthChange();
        return false;
    }
    // Stops at the first index refused, so the later ones are not committed in that attempt.
    for (CNumberField<float>& edit : indices_)
        if (!edit.Commit())
            return false;
    return true;
}

int CVectorModel::ApplyTo(StructureRec* structure) const
{
    // Done before the structure is tested, so the values are kept for the next dialog even when
    // there is nothing to change.
    gKeptVector = {Indices(), length_.GetValue(), override_};
    if (g_pPreferences) {
        g_pPreferences->VectorColor.Set(colour_);
        g_pPreferences->VectorStyle.Set(QNTypes::AtomVectorStyle(style_));
    }
    if (!structure)
        return 0;
    auto give = [this](VectorRec& vector) {
        // The length is not written to the record; what reaches the vector is [UVW], whose length
        // follows from the cell.
        const Vector3 indices = Indices();
        for (int i = 0; i < 3; ++i)
            vector.UVW[i] = indices[i];
        vector.color = colour_;
        vector.style = style_;
    };
    int count = 0;
    if (editing_) {
        for (int i = 0; i < structure->numVectors && structure->vectors; ++i)
            if (structure->vectors[i].selected) {
                give(structure->vectors[i]);
                ++count;
            }
        return count;
    }
    // Defining a vector goes by the drawing list, so a selected atom that is not visited there
    // gets none.
    ForEachDrawnAtom(structure, [&](int atom) {
        if (!structure->atoms[atom].selected)
            return;
        structure->AddVector();
        // AddVector puts the new record at the end, so the reference is taken after the call and
        // not kept for the next atom.
        VectorRec& vector = structure->vectors[structure->numVectors - 1];
        vector.atom = atom;
        give(vector);
        structure->atoms[atom].hasVectors = 1;
        ++count;
    });
    return count;
}

int CVectorModel::Apply(CDialogHost& host) const
{
    const int count = ApplyTo(host.GetStructure());
    // Called whatever the count, even when no vector was added or changed.
    host.MarkModified();
    return count;
}
