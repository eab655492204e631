#!/usr/bin/perl
# Reads resource databases with the public Palm database reader (libpalm-perl)
# and checks that it sees the entries each header counts. Arguments are .pdb
# files or folders holding them.
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;
my @files = map { -d $_ ? glob("$_/*.pdb") : $_ } @ARGV;
die "no databases found\n" unless @files;
for my $file (@files) {
  open(my $fh, '<:raw', $file) or die "$file: $!\n";
  read($fh, my $head, 78) == 78 or die "$file: short header\n";
  close $fh;
  my ($type, $creator) = (substr($head, 60, 4), substr($head, 64, 4));
  my $count = unpack('n', substr($head, 76, 2));
  Palm::PDB::RegisterPRCHandlers('Palm::Raw', [$creator, $type]);
  my $pdb = Palm::PDB->new;
  $pdb->Load($file);
  my $seen = scalar @{$pdb->{resources}};
  die "$file: the reader sees $seen resources, the header counts $count\n" if $seen != $count;
  printf "%s %s %s: %d resources\n", $pdb->{name}, $pdb->{type}, $pdb->{creator}, $seen;
}
