#pragma once

// Whether a window's structure holds the same sites and atoms, at the same places in the same cell, as a
// reference copy that went through a model operation directly.
#include "model/structure_rec.h"

#include <gtest/gtest.h>

#include <cmath>

inline void ExpectSameAtoms(const StructureRec* actual, const StructureRec& expected)
{
    ASSERT_NE(actual, nullptr);
    ASSERT_EQ(actual->numSites, expected.numSites);
    ASSERT_EQ(actual->numAtoms, expected.numAtoms);
    for (int i = 0; i < expected.numAtoms; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual->atoms[i].fract[k], expected.atoms[i].fract[k], 1e-5f) << "atom " << i;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual->originShift[k], expected.originShift[k], 1e-6f);
    EXPECT_FLOAT_EQ(actual->a, expected.a);
    EXPECT_FLOAT_EQ(actual->b, expected.b);
    EXPECT_FLOAT_EQ(actual->c, expected.c);
}

// A typed text, as the user types it into a line edit.
template <typename Edit> void TypeInto(Edit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}
