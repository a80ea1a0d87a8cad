/* A QEMU TCG plugin that counts executed guest instructions: all of them, or only those between a named function's entry and its return. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugin_api.h"

/* Usage (ARM guests in ARM state):
 *   qemu-arm -plugin libicount.so[,func=NAME][,out=FILE] program...
 * Without func= it reports every instruction the program executed. With it,
 * it counts from the function's first instruction to the instruction its
 * caller resumes at, callees included (library code too), once per call, in
 * the thread that made the call. NAME is the symbol's name, or the plain name
 * of a C++ function at namespace scope (chooseMove matches _Z10chooseMoveiPi).
 * The report goes to FILE, or to standard error. */

QEMU_PLUGIN_EXPORT int qemu_plugin_version = NOUGHTS_QEMU_PLUGIN_VERSION;

enum { MAX_THREADS = 256, MAX_DEPTH = 256, MAX_LISTED_CALLS = 16 };

/* What the translator learned about one guest instruction. */
struct insn_info {
    uint64_t vaddr;
    uint64_t returnAddress; /* where a call made by this instruction comes back to, 0 if no call */
    int inFunction;
};

/* Per thread: the return addresses of the calls of the function still open. */
struct thread_state {
    uint64_t lastCallReturn;
    uint64_t returns[MAX_DEPTH];
    int depth;
    uint64_t count;
};

static char targetName[256];
static char targetMangled[300];
static FILE *report;
static uint64_t allInstructions;
static uint64_t entryAddress;
static int entryKnown;
static struct thread_state threads[MAX_THREADS];
static uint64_t calls, inFunction, mostInOneCall, listedCalls[MAX_LISTED_CALLS];

static int namesTarget(const char *symbol)
{
    if (symbol == NULL)
        return 0;
    if (strcmp(symbol, targetName) == 0)
        return 1;
    /* Itanium C++ mangling of a function at namespace scope: _Z<length><name><parameter types>. */
    return strncmp(symbol, targetMangled, strlen(targetMangled)) == 0;
}

/* The return address of an ARM-state call instruction, or 0 when it is not a call. */
static uint64_t armCallReturn(uint64_t vaddr, const unsigned char *bytes, size_t size)
{
    if (size != 4)
        return 0;
    uint32_t word = (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
                    (uint32_t)bytes[3] << 24;
    if ((word & 0xF0000000u) != 0xF0000000u && (word & 0x0F000000u) == 0x0B000000u)
        return vaddr + 4; /* BL label */
    if ((word & 0xFE000000u) == 0xFA000000u)
        return vaddr + 4; /* BLX label */
    if ((word & 0x0FFFFFF0u) == 0x012FFF30u)
        return vaddr + 4; /* BLX register */
    if ((word & 0x0FFFFFFFu) == 0x01A0E00Fu)
        return vaddr + 8; /* MOV lr, pc: ARMv4T's indirect call, the jump follows */
    return 0;
}

static void onInstruction(unsigned int threadIndex, void *userdata)
{
    const struct insn_info *insn = userdata;
    if (threadIndex >= MAX_THREADS)
        return;
    struct thread_state *thread = &threads[threadIndex];

    int entering = insn->inFunction &&
                   (entryKnown ? insn->vaddr == entryAddress : thread->depth == 0);
    if (entering) {
        /* Nothing reaches a function from outside while no call of it is
         * open except by calling it, so the first instruction seen then is
         * its entry. */
        entryAddress = insn->vaddr;
        entryKnown = 1;
        if (thread->depth == 0)
            thread->count = 0;
        if (thread->depth < MAX_DEPTH)
            thread->returns[thread->depth] = thread->lastCallReturn;
        thread->depth++;
    } else if (thread->depth > 0 && thread->depth <= MAX_DEPTH &&
               insn->vaddr == thread->returns[thread->depth - 1]) {
        thread->depth--;
        if (thread->depth == 0) {
            if (calls < MAX_LISTED_CALLS)
                listedCalls[calls] = thread->count;
            calls++;
            inFunction += thread->count;
            if (thread->count > mostInOneCall)
                mostInOneCall = thread->count;
        }
    }
    if (thread->depth > 0)
        thread->count++;
    if (insn->returnAddress != 0)
        thread->lastCallReturn = insn->returnAddress;
}

static void onTranslation(qemu_plugin_id_t id, struct qemu_plugin_tb *tb)
{
    (void)id;
    size_t n = qemu_plugin_tb_n_insns(tb);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &allInstructions, n);
    if (targetName[0] == '\0')
        return;
    for (size_t i = 0; i < n; i++) {
        struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
        /* Kept for the life of the process: a translation can run until exit. */
        struct insn_info *info = malloc(sizeof *info);
        if (info == NULL)
            abort();
        info->vaddr = qemu_plugin_insn_vaddr(insn);
        info->inFunction = namesTarget(qemu_plugin_insn_symbol(insn));
        info->returnAddress =
            armCallReturn(info->vaddr, qemu_plugin_insn_data(insn), qemu_plugin_insn_size(insn));
        qemu_plugin_register_vcpu_insn_exec_cb(insn, onInstruction, QEMU_PLUGIN_CB_NO_REGS, info);
    }
}

static void onExit(qemu_plugin_id_t id, void *userdata)
{
    (void)id;
    (void)userdata;
    fprintf(report, "icount: %" PRIu64 " instructions executed in all\n", allInstructions);
    if (targetName[0] != '\0') {
        fprintf(report, "icount: %s: %" PRIu64 " calls, %" PRIu64 " instructions, at most %" PRIu64
                        " in one call\n",
                targetName, calls, inFunction, mostInOneCall);
        for (uint64_t i = 0; i < calls && i < MAX_LISTED_CALLS; i++)
            fprintf(report, "icount: %s call %" PRIu64 ": %" PRIu64 " instructions\n", targetName, i + 1,
                    listedCalls[i]);
        if (!entryKnown)
            fprintf(report, "icount: %s was never entered (is the name right, and the symbol in the program?)\n",
                    targetName);
    }
    if (report != stderr)
        fclose(report);
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *info, int argc,
                                           char **argv)
{
    (void)info;
    report = stderr;
    for (int i = 0; i < argc; i++) {
        const char *arg = argv[i];
        if (strncmp(arg, "func=", 5) == 0 && strlen(arg + 5) < sizeof targetName) {
            strcpy(targetName, arg + 5);
            snprintf(targetMangled, sizeof targetMangled, "_Z%zu%s", strlen(targetName), targetName);
        } else if (strncmp(arg, "out=", 4) == 0) {
            report = fopen(arg + 4, "w");
            if (report == NULL) {
                fprintf(stderr, "icount: cannot write %s\n", arg + 4);
                return -1;
            }
        } else {
            fprintf(stderr, "icount: unknown option %s (func=NAME, out=FILE)\n", arg);
            return -1;
        }
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, onTranslation);
    qemu_plugin_register_atexit_cb(id, onExit, NULL);
    return 0;
}
