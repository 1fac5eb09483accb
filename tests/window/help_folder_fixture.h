#pragma once

// A structure window test whose program folder holds the help pages as they ship, with no help window open before
// or after it.
#include "app/help_viewer.h"
#include "core/data_path.h"
#include "structure_window_fixture.h"

#include <QFile>
#include <QTemporaryDir>

class HelpFolderWindowFixture : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        ASSERT_TRUE(program_.isValid());
        ASSERT_TRUE(QFile::link(
            QStringLiteral(LUMENIC_SOURCE_DIR "/resources/help"), program_.filePath(QStringLiteral("Lumenic Help"))));
        folders_.program = program_.path();
        DataFolders::SetCurrentForTesting(&folders_);
        delete CQNHelpViewer::Instance();
    }
    void TearDown() override
    {
        delete CQNHelpViewer::Instance();
        DataFolders::SetCurrentForTesting(nullptr);
        StructureWindowFixture::TearDown();
    }

private:
    QTemporaryDir program_;
    DataFolders folders_;
};
