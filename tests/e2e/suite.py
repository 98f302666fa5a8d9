"""The base of every real-window test script's suite."""


class Suite:
    """The program under test, the artifacts folder, the session the cases run in, the figures
    printed after them, and the program they run, which stop() ends (runner.run calls it last
    whatever happened). A script's suite adds its cases and what else it starts and stops."""

    def __init__(self, executable, artifacts=None, session=None):
        self.executable = executable
        self.artifacts = artifacts
        self.session = session
        self.figures = []
        self.run = None

    def start_program(self, **options):
        """Ends the program running, if any, and starts another (program.Program's options)."""
        import program  # importable once the session's buses exist; runner.run imports it first
        self.stop()
        self.run = program.Program(self.session, self.executable, **options).start()
        return self.run

    def note(self, line):
        self.figures.append(line)

    def stop(self):
        if self.run is not None:
            self.run.stop()
