#pragma once
#include "z_NotificationHelper.h"

// A file dialog request (to the helper queue) or its result (to the application queue), with the
// BVFileType whose extensions an open dialog offers. Kinds as z::FileNotification: 0 open,
// 1 close, 2 save, 3 save as. The properties carry an export's marker from request to result.
class BVFileNotification : public z::FileNotification
{
public:
    BVFileNotification(int kind, const std::string& path, int fileType)
        : z::FileNotification(kind, path), fileType(fileType)
    {
    }

    int GetFileType() const { return fileType; }

protected:
    ~BVFileNotification() override = default;

private:
    int fileType;
};
