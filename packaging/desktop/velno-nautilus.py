# "Rename with Velno" in the context menu of Nautilus, for the selected files
# and folders; loaded by Nautilus when python3-nautilus is installed.
import subprocess

from gi.repository import GObject, Nautilus


class VelnoMenuProvider(GObject.GObject, Nautilus.MenuProvider):
    # Nautilus 43 and later pass (files); earlier ones (window, files).
    def get_file_items(self, *arguments):
        paths = [item.get_location().get_path() for item in arguments[-1]]
        if not paths or None in paths:
            return []
        entry = Nautilus.MenuItem(name="VelnoMenuProvider::RenameWithVelno", label="Rename with Velno", icon="velno")
        entry.connect("activate", self.open_in_velno, paths)
        return [entry]

    def open_in_velno(self, entry, paths):
        subprocess.Popen(["velno", "--", *paths], start_new_session=True)
