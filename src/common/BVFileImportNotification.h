#pragma once
#include "z_Notification.h"

// An import request of the file browser with its BVFileType (0 any file, IMAGE, VIDEO); the
// helper queue ignores it, the application queue's file browser re-reads its folder.
class BVFileImportNotification : public z::Notification
{
public:
    explicit BVFileImportNotification(int fileType) : fileType(fileType) {}

    int GetFileType() const { return fileType; }

protected:
    ~BVFileImportNotification() override = default;

private:
    int fileType;
};
