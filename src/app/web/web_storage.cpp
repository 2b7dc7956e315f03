// web_storage.cpp: the highscore table kept in the browser's IndexedDB.
//
// The game runs in /play, where Data links to the preloaded /game/Data and data is a
// directory mirrored in IndexedDB holding the table (the game takes data/unit.3ds where
// Data/unit.3ds does not exist, and the preload leaves that one out). The game writes the
// table aside and renames it over the old one in memory; only then is the directory
// copied to IndexedDB, and that copy is one IndexedDB transaction, so a page closed or
// reloaded in the middle of a save finds the old table or the new one.
#include <emscripten.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "app/web/web_port.h"
#include "game/highscore_file.h"

namespace {

constexpr char kTablePath[] = "/play/data/unit.3ds";
constexpr char kShippedTablePath[] = "/game/start/unit.3ds";

struct StorageState {
    bool ready = false;
    // The table file when last copied. Every save makes a new file (written aside and
    // renamed), so its inode tells a save apart even within the clock's second.
    ino_t tableInode = 0;
    std::time_t tableTime = 0;
};
StorageState Storage;

// True when the table file is another one than last time (and remembers it).
bool TableReplaced()
{
    struct stat info {};
    if (stat(kTablePath, &info) != 0)
        info = {};
    const bool replaced = info.st_ino != Storage.tableInode || info.st_mtime != Storage.tableTime;
    Storage.tableInode = info.st_ino;
    Storage.tableTime = info.st_mtime;
    return replaced;
}

// A first visit has no table yet: it starts from the shipped one.
void CopyShippedTable()
{
    std::FILE* in = std::fopen(kShippedTablePath, "rb");
    if (!in)
        return;
    if (std::FILE* out = std::fopen(kTablePath, "wb")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            std::fwrite(buffer, 1, n, out);
        std::fclose(out);
    }
    std::fclose(in);
}

// Copies /play/data to IndexedDB now. The page logs "highscore table saved" when the
// transaction has committed.
void StartSave()
{
    EM_ASM({
        FS.syncfs(false, function(error) {
            if (error)
                console.log('norvex: highscore table not saved: ' + error);
            else
                console.log('norvex: highscore table saved');
        });
    });
}

}  // namespace

// Called by the page once IndexedDB has been read into /play/data.
extern "C" EMSCRIPTEN_KEEPALIVE void NorvexStorageReady()
{
    if (access(kTablePath, F_OK) != 0)
        CopyShippedTable();
    TableReplaced();
    chdir("/play");
    Storage.ready = true;
}


// Stores an entry the way the game's table screen does (the table read, the entry put in
// its place, the file replaced) and starts the copy to IndexedDB. The browser test uses
// it to reload the page in the middle of saves. False when the score does not make the
// table or the file could not be written.
extern "C" EMSCRIPTEN_KEEPALIVE int NorvexStoreEntry(const char* name, int score)
{
    HighscoreTable table;
    ReadHighscoreTable(kTablePath, table);
    const int position = FindEntryPosition(table, score);
    if (position < 0)
        return 0;
    InsertEntry(table, position, name, score);
    if (!WriteHighscoreTable(kTablePath, table))
        return 0;
    WebSaveTableIfChanged();
    return 1;
}

void WebMountTableStorage()
{
    EM_ASM({
        FS.mkdir('/play');
        FS.mkdir('/play/data');
        FS.symlink('/game/Data', '/play/Data');
        FS.symlink('/game/funkyshit.xm', '/play/funkyshit.xm');
        FS.mount(IDBFS, {}, '/play/data');
        FS.syncfs(true, function(error) {
            if (error)
                console.log('norvex: no saved highscore table: ' + error);
            Module.ccall('NorvexStorageReady', null, [], []);
        });
    });
}

bool WebStorageReady()
{
    return Storage.ready;
}

void WebSaveTableIfChanged()
{
    if (TableReplaced())
        StartSave();
}
