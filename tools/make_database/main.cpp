// make_database <path>: writes a new, empty client database (mode 0600) at <path>.
#include "shell/db/DbSchema.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_database <path of sms.dll>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const platform::db::Status st = shell::CreateLocalDatabase(path);
    if (!st) {
        std::fprintf(stderr, "make_database: %s\n", qUtf8Printable(st.message));
        return 1;
    }
    return 0;
}
