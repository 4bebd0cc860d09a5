/* The floor: the work of a rename run, an intake and a regex preview done
 * with nothing but system calls, so that bench/compare can say how far the
 * real program is from what the kernel allows.
 *
 *   floor mk DIR N flat|tree       make N empty files (untimed set-up)
 *   floor rename DIR N flat|tree   renameat2(RENAME_NOREPLACE) every file
 *   floor lstat DIR N flat|tree    lstat every file
 *   floor walk DIR                 fts walk, no stat; prints the file count
 *   floor spawn COUNT PROG [ARG]...  posix_spawn COUNT times, stdout read to EOF
 *
 * Layouts: "flat" is DIR/f000000 ...; "tree" is DIR/d0000/f000000 with 100
 * files per folder. A file's name begins with "f" or "g": rename turns every
 * f into g when the first file is an f, and back otherwise, so each run
 * renames all N; lstat follows whichever letter the first file has.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <fts.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

enum
{
    FILES_PER_FOLDER = 100
};

extern char** environ;

static int usage(void)
{
    fputs("usage: floor mk|rename|lstat DIR N flat|tree\n"
          "       floor walk DIR\n"
          "       floor spawn COUNT PROG [ARG]...\n",
        stderr);
    return 2;
}

static int isTree(const char* layout)
{
    return strcmp(layout, "tree") == 0;
}

static void formatPath(char* buffer, size_t size, const char* dir, long index, int tree, char letter)
{
    if (tree)
        snprintf(buffer, size, "%s/d%04ld/%c%06ld", dir, index / FILES_PER_FOLDER, letter, index);
    else
        snprintf(buffer, size, "%s/%c%06ld", dir, letter, index);
}

/* The letter the files begin with now. */
static char currentLetter(const char* dir, int tree)
{
    char path[4096];
    struct stat st;
    formatPath(path, sizeof path, dir, 0, tree, 'f');
    return lstat(path, &st) == 0 ? 'f' : 'g';
}

static int makeFiles(const char* dir, long count, int tree)
{
    char path[4096];
    if (mkdir(dir, 0755) != 0 && errno != EEXIST) {
        perror(dir);
        return 1;
    }
    for (long i = 0; i < count; ++i) {
        if (tree && i % FILES_PER_FOLDER == 0) {
            snprintf(path, sizeof path, "%s/d%04ld", dir, i / FILES_PER_FOLDER);
            if (mkdir(path, 0755) != 0) {
                perror(path);
                return 1;
            }
        }
        formatPath(path, sizeof path, dir, i, tree, 'f');
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            perror(path);
            return 1;
        }
        close(fd);
    }
    return 0;
}

static int renameFiles(const char* dir, long count, int tree)
{
    char from[4096];
    char to[4096];
    char letter = currentLetter(dir, tree);
    char other = letter == 'f' ? 'g' : 'f';
    for (long i = 0; i < count; ++i) {
        formatPath(from, sizeof from, dir, i, tree, letter);
        formatPath(to, sizeof to, dir, i, tree, other);
        if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) != 0) {
            perror(from);
            return 1;
        }
    }
    return 0;
}

static int lstatFiles(const char* dir, long count, int tree)
{
    char path[4096];
    struct stat st;
    char letter = currentLetter(dir, tree);
    for (long i = 0; i < count; ++i) {
        formatPath(path, sizeof path, dir, i, tree, letter);
        if (lstat(path, &st) != 0) {
            perror(path);
            return 1;
        }
    }
    return 0;
}

static int walk(char* dir)
{
    char* roots[] = { dir, NULL };
    FTS* fts = fts_open(roots, FTS_PHYSICAL | FTS_NOSTAT | FTS_NOCHDIR, NULL);
    if (!fts) {
        perror(dir);
        return 1;
    }
    long files = 0;
    FTSENT* entry;
    while ((entry = fts_read(fts)) != NULL) {
        /* With FTS_NOSTAT a file comes as FTS_NSOK; d_type already said it is no folder. */
        if (entry->fts_info == FTS_NSOK || entry->fts_info == FTS_F)
            ++files;
    }
    int failed = errno != 0;
    fts_close(fts);
    printf("%ld\n", files);
    return failed;
}

/* Starts PROG COUNT times one after the other, as a program that reads each
 * child's output to the end before it starts the next. */
static int spawnMany(long count, char** argv)
{
    char buffer[4096];
    for (long i = 0; i < count; ++i) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            perror("pipe2");
            return 1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        pid_t pid;
        int error = posix_spawn(&pid, argv[0], &actions, NULL, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (error != 0) {
            fprintf(stderr, "%s: %s\n", argv[0], strerror(error));
            close(fds[0]);
            return 1;
        }
        while (read(fds[0], buffer, sizeof buffer) > 0) { }
        close(fds[0]);
        int status;
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "%s did not exit cleanly\n", argv[0]);
            return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const char* verb = argv[1];
    if (strcmp(verb, "walk") == 0)
        return argc == 3 ? walk(argv[2]) : usage();
    if (strcmp(verb, "spawn") == 0) {
        if (argc < 4)
            return usage();
        return spawnMany(atol(argv[2]), argv + 3);
    }
    if (argc != 5 || (strcmp(argv[4], "flat") != 0 && !isTree(argv[4])))
        return usage();
    const char* dir = argv[2];
    long count = atol(argv[3]);
    int tree = isTree(argv[4]);
    if (strcmp(verb, "mk") == 0)
        return makeFiles(dir, count, tree);
    if (strcmp(verb, "rename") == 0)
        return renameFiles(dir, count, tree);
    if (strcmp(verb, "lstat") == 0)
        return lstatFiles(dir, count, tree);
    return usage();
}
