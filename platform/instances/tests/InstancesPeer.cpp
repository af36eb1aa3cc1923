// A stand-in for another running instance: registers <path> in the table <tableFile>, prints
// "ready <result>", then prints "got <message>" for every message it receives until it is killed.
#include "platform/instances/InstanceChannel.h"
#include "platform/instances/OpenFileTable.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const std::filesystem::path table = argv[1];
    platform::InstanceChannel channel(table.parent_path());
    channel.listen([](platform::InstanceMessage m) {
        std::printf("got %s\n", m == platform::InstanceMessage::ReloadRecentFiles ? "0x413" : "front");
        std::fflush(stdout);
    });
    platform::OpenFileTable files(table, channel.endpoint());
    const auto result = files.registerFile(argv[2], argv[3]);
    std::printf("ready %d\n", static_cast<int>(result));
    std::fflush(stdout);
    return app.exec();
}
