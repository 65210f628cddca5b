"""What compare-bench.py and compare-services.py share: their command lines' shape, and running on chosen cores."""


def take_options(arguments, valued, flags, other):
    """Takes the arguments before `--`, in order: each option in `valued` with the argument after it, turned by the
    function that it names; each one in `flags` as True; any other handed to `other`. Returns the options given and
    the arguments after `--`."""
    options = {}
    while arguments and arguments[0] != "--":
        argument = arguments.pop(0)
        if argument in valued:
            options[argument] = valued[argument](arguments.pop(0))
        elif argument in flags:
            options[argument] = True
        else:
            other(argument)
    return options, arguments[1:]


def on_cores(cores, command):
    """The command, run on those cores alone where they are given."""
    return ([] if cores is None else ["taskset", "-c", cores]) + command
