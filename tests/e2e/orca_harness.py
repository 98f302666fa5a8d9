"""Debian's Orca screen reader in a Session, speaking German, and what it presents.

Orca speaks through speech-dispatcher and espeak-ng into ALSA's null device, which takes the
sound at once on any machine, with or without sound hardware or a sound server, so speech never
waits for a sink that is not there. Orca's own words are
German because it runs in de_DE.UTF-8, compiled with localedef into a private folder when the
system lacks it. Orca writes its debug output into a pseudo-terminal, which makes Python flush
it line by line (into a file or a pipe it would arrive in large chunks, long after the fact), and
a reader thread collects every line, also into orca-debug.log in the session's log folder; what
Orca says is in its "SPEECH OUTPUT:" lines.

Orca gets a private HOME and preferences folder, so neither the user's settings nor a first start
elsewhere play a part. It is never started with --replace, which would end every other Orca of
the same user; its check for another Orca is limited to its own process session, so Orcas of
other sessions on the machine do not keep it from starting. Every process started here is
started by the Session and ended by its id in stop(), also when start() fails half-way.
"""

import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import tty

from xsession import SessionError

LOCALE = "de_DE.UTF-8"
SPEECH_MODULES = "/usr/lib/speech-dispatcher-modules"
# "<time> - SPEECH OUTPUT: '<text>'", then maybe a voice's name and its settings.
_SPOKEN = re.compile(r"^[\d:.]+ - SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?(?:\[?\{.*\}\]?)?$")


def german_locale(cache_dir):
    """Environment entries that give a process the German locale: none beyond LANG where the
    system has it, else LOCPATH pointing at a copy compiled once into cache_dir."""
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=False).stdout
    env = {"LANG": LOCALE, "LC_ALL": LOCALE, "LANGUAGE": "de"}
    if any(name.lower().replace("-", "") == "de_de.utf8" for name in listed.split()):
        return env
    compiled = os.path.join(cache_dir, LOCALE)
    if not os.path.isfile(os.path.join(compiled, "LC_CTYPE")):
        if shutil.which("localedef") is None:
            raise SessionError("localedef is missing (libc-bin) to compile " + LOCALE)
        os.makedirs(cache_dir, exist_ok=True)
        # Tests running side by side may compile it at the same time: each into a folder of
        # its own, and the first to finish puts its copy in place.
        partial = tempfile.mkdtemp(prefix=LOCALE + ".partial-", dir=cache_dir)
        try:
            done = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", partial],
                                  capture_output=True, text=True, check=False)
            # localedef warns (status 1) about harmless things; the files decide.
            if not os.path.isfile(os.path.join(partial, "LC_CTYPE")):
                raise SessionError(f"localedef failed: {done.stderr.strip()} (package locales)")
            if not os.path.isfile(os.path.join(compiled, "LC_CTYPE")):
                shutil.rmtree(compiled, ignore_errors=True)
                try:
                    os.rename(partial, compiled)
                except OSError:  # another test put its copy in place just now
                    pass
        finally:
            shutil.rmtree(partial, ignore_errors=True)
    env["LOCPATH"] = cache_dir
    return env


class Orca:
    def __init__(self, session, cache_dir):
        self.session = session
        self.cache_dir = cache_dir
        self.env = None
        self.process = None
        self.speech_server = None
        self._lines = []
        self._changed = threading.Condition()
        self._master = self._slave = -1
        self._reader = None

    # -- life cycle ---------------------------------------------------------------------------

    def start(self, timeout=60):
        for tool in ("orca", "speech-dispatcher"):
            if shutil.which(tool) is None:
                raise SessionError(f"{tool} is not installed (scripts/install-deps.sh test)")
        if not os.path.exists(os.path.join(SPEECH_MODULES, "sd_espeak-ng")):
            raise SessionError("speech-dispatcher-espeak-ng is not installed")
        try:
            self._start(timeout)
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self, timeout):
        home = tempfile.mkdtemp(prefix="orca-home-", dir=self.session.tmp)
        bin_dir = os.path.join(home, "bin")
        os.makedirs(bin_dir)
        self.env = dict(german_locale(self.cache_dir), HOME=home)
        self.env["PATH"] = bin_dir + os.pathsep + self.session.env.get("PATH", os.defpath)
        self._limit_instance_check(bin_dir)
        self._start_speech_server(home)

        self._master, self._slave = os.openpty()
        tty.setraw(self._slave)  # no echo, no "\r\n" for "\n"
        self._reader = threading.Thread(target=self._read, name="orca-debug", daemon=True)
        self._reader.start()
        prefs = os.path.join(home, "orca-prefs")
        self.process = self.session.spawn(
            "orca",
            ["orca", "--debug-file", os.ttyname(self._slave), "--user-prefs", prefs,
             "--disable", "braille,braille-monitor,sound"],
            env=self.env)
        # Orca is ready once it enters its event loop.
        self.wait_for(lambda line: "ORCA: Starting registry" in line, timeout,
                      "Orca to start")

    def _limit_instance_check(self, bin_dir):
        """Orca refuses to start while `pgrep -u <user> -x orca` finds another process; this
        pgrep looks only in Orca's own process session (pgrep reads -s 0 as its own)."""
        pgrep = shutil.which("pgrep", path=self.session.env.get("PATH"))
        if pgrep is None:
            raise SessionError("pgrep is missing (procps), which Orca needs")
        wrapper = os.path.join(bin_dir, "pgrep")
        with open(wrapper, "w") as script:
            script.write(f'#!/bin/sh\nexec {pgrep} -s 0 "$@"\n')
        os.chmod(wrapper, 0o755)

    def _start_speech_server(self, home):
        config = os.path.join(home, "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"))
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf",
                    os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "alsa"\n'
                       'AudioALSADevice "null"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule "espeak-ng"\n'
                       'DefaultLanguage "de"\n'
                       'LogLevel 3\n')
        socket = os.path.join(home, "speech-dispatcher", "speechd.sock")
        os.makedirs(os.path.dirname(socket), exist_ok=True)
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self.speech_server = self.session.spawn(
            "speech-dispatcher",
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
             "--communication-method", "unix_socket", "--socket-path", socket,
             "--log-dir", self.session.log_dir],
            env=self.env)
        deadline = time.monotonic() + 20
        while not os.path.exists(socket):
            if self.speech_server.poll() is not None:
                raise SessionError("speech-dispatcher ended at start (speech-dispatcher.log)")
            if time.monotonic() > deadline:
                raise SessionError("speech-dispatcher did not open its socket")
            time.sleep(0.05)

    def stop(self):
        for process in (self.process, self.speech_server):
            if process is not None:
                self.session.end(process)
        self.process = self.speech_server = None
        # With the last slave descriptor closed the reader's read fails and the thread ends.
        if self._slave >= 0:
            os.close(self._slave)
            self._slave = -1
        if self._reader is not None:
            self._reader.join(5)
            self._reader = None
        if self._master >= 0:
            os.close(self._master)
            self._master = -1

    def running(self):
        return self.process is not None and self.process.poll() is None

    def speech_server_status(self):
        """None while speech-dispatcher runs, else how it ended (-11: a segmentation fault).
        Debian 12's 0.11.4 now and then crashes when speech is cancelled while its own audio
        thread plays (fixed upstream after that release); Orca then says nothing more."""
        return None if self.speech_server is None else self.speech_server.poll()

    # -- what Orca writes ---------------------------------------------------------------------

    def _read(self):
        pending = b""
        log = open(os.path.join(self.session.log_dir, "orca-debug.log"), "ab")
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:  # EIO: every slave descriptor is closed
                chunk = b""
            if not chunk:
                break
            log.write(chunk)
            pending += chunk
            *complete, pending = pending.split(b"\n")
            if complete:
                with self._changed:
                    self._lines.extend(line.decode(errors="replace") for line in complete)
                    self._changed.notify_all()
        log.close()
        with self._changed:
            self._changed.notify_all()

    def mark(self):
        """A point in Orca's output; the reading functions look only at what came after it."""
        with self._changed:
            return len(self._lines)

    def lines(self, since=0):
        with self._changed:
            return self._lines[since:]

    def spoken(self, since=0):
        """What Orca has said since the mark, utterance by utterance. Orca echoes a key it sees
        pressed as its name and a space, e.g. "Tab "."""
        return [match.group(1) for match in map(_SPOKEN.match, self.lines(since)) if match]

    def wait_for(self, predicate, timeout, what, since=0):
        """Waits until a line of Orca's output since the mark satisfies predicate; returns it."""
        deadline = time.monotonic() + timeout
        with self._changed:
            checked = since
            while True:
                for line in self._lines[checked:]:
                    if predicate(line):
                        return line
                checked = len(self._lines)
                left = deadline - time.monotonic()
                if left <= 0:
                    raise SessionError(f"timed out after {timeout} s waiting for {what}")
                if self.process is not None and self.process.poll() is not None:
                    raise SessionError(f"Orca ended ({self.process.returncode}) waiting for {what}")
                if self.speech_server_status() is not None:
                    raise SessionError(f"speech-dispatcher ended ({self.speech_server_status()})"
                                       f" waiting for {what}")
                self._changed.wait(min(left, 0.5))

    def wait_spoken(self, predicate, timeout, what, since=0):
        """Waits until Orca says something that satisfies predicate; returns it."""
        def said(line):
            match = _SPOKEN.match(line)
            return match is not None and predicate(match.group(1))
        return _SPOKEN.match(self.wait_for(said, timeout, what, since)).group(1)
