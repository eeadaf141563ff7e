/* The font files the native peers draw each face name with, as the shared
 * reader resolves them: for the Skia peer, which runs under node and has no
 * fontconfig query of its own. One line a face: the name, the face's file
 * and index, its fallback's file and index, its ascender and height in ems,
 * separated by tabs.
 *   peer_faces [FACE ...]   (none: the faces the workloads use) */
#include <stdio.h>

#include "command_reader.h"

static void print(const char* name) {
    const struct peer_face* f = peer_face_named(name);
    printf("%s\t%s\t%d\t%s\t%d\t%.6f\t%.6f\n", name, f->file, f->index, f->fallback, f->fallback_index, f->ascender,
           f->height);
}

int main(int argc, char** argv) {
    if (argc == 1) {
        static const char* const kFaces[] = {"", "宋体", "DejaVu Sans", "DejaVu Serif"};
        for (size_t i = 0; i < sizeof kFaces / sizeof kFaces[0]; ++i) print(kFaces[i]);
    }
    for (int i = 1; i < argc; ++i) print(argv[i]);
    return fflush(stdout) == 0 ? 0 : 1;
}
